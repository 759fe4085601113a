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
    protected $bulk_delete;
    protected $undo_seconds;
    // Whether the page offers its view as a file.
    protected $export;
    protected $lookups;
    protected $finding;
    // Under a narrow screen each listed row is drawn as a card; the markup names each value's field for it.
    protected $phone_cards;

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
        $this->lookups = $settings['lookups'];
        $this->bulk_delete = !empty($settings['bulk_delete']);
        $this->undo_seconds = isset($settings['undo_seconds']) ? (int)$settings['undo_seconds'] : 0;
        $this->export = !empty($settings['export']);
        $this->finding = $settings['finding'];
        $this->phone_cards = !empty($settings['phone_cards']);
    }

    // What records this part's change for an undo (TabulonUndo), null when the page has none.
    protected $undo;

    public function record_undo_with($undo)
    {
        $this->undo = $undo;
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
