<?php
// An empty PHP page: what the web server and PHP cost by themselves.
