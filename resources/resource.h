// Numeric ids of the DLL's resources and of the controls of its dialogs, named in the words of the dialogs.
#pragma once

// Bitmaps
#define IDB_TOOLBAR 31619

// Dialog templates
#define IDD_GENERAL 31615
#define IDD_EDIT_FIELD 31622
#define IDD_STYLE 31623
#define IDD_OPTION 31628
#define IDD_LANGUAGE 31629

// --- General page, field editor, option dialog, Language page ---

// --- Style page ---
