<?php
// What the listing, the record form and the saving share: the connection, the table, the request and the
// designer's settings, with the texts they read from them.
abstract class TabulonPart
{
    protected $db;
    protected $table;
    protected $request;
    protected $fields;
    protected $filter;
    protected $access;
    protected $labels;
    protected $per_page;

    public function __construct($db, $table, $request, $settings)
    {
        $this->db = $db;
        $this->table = $table;
        $this->request = $request;
        $this->fields = $settings['fields'];
        $this->filter = $settings['filter'];
        $this->access = $settings['access'];
        $this->labels = $settings['labels'];
        $this->per_page = $settings['per_page'];
    }

    // A label of the designer's, '' when it has none.
    protected function label($name)
    {
        return isset($this->labels[$name]) ? TabulonHtml::text($this->labels[$name]) : '';
    }

    // A field's title, '' when it has none.
    protected function field_title($name)
    {
        return isset($this->fields[$name]['title']) ? TabulonHtml::text($this->fields[$name]['title']) : '';
    }
}
