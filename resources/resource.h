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
// General page
#define IDC_SERVER 1003
#define IDC_DATABASE 1004
#define IDC_TABLE 1005
#define IDC_USERNAME 1006
#define IDC_PASSWORD 1007
#define IDC_PRIMARY_KEY 1009
#define IDC_FILTER 1010
#define IDC_FIELDS 5097
#define IDC_ADD_FIELD 5098
#define IDC_EDIT_FIELD 5099
#define IDC_DELETE_FIELD 5100
#define IDC_MOVE_UP 5107
#define IDC_MOVE_DOWN 5108
// Edit Field dialog (its option buttons share the numbers of the General page's field buttons)
#define IDC_FIELD_NAME 5101
#define IDC_FIELD_TITLE 5102
#define IDC_FIELD_DESCRIPTION 5104
#define IDC_FIELD_REQUIRED 5105
#define IDC_FIELD_MAX_LENGTH 5106
#define IDC_FIELD_LISTVIEW 5125
#define IDC_FIELD_TYPE 5127
#define IDC_FIELD_OPTIONS 5128
#define IDC_OPTIONS_LABEL 5130
#define IDC_MAX_LENGTH_LABEL 5131
#define IDC_ADD_OPTION 5098
#define IDC_EDIT_OPTION 5099
#define IDC_DELETE_OPTION 5100
// Option dialog
#define IDC_OPTION_VALUE 142
// Language page
#define IDC_LABEL_ADD_RECORD 5108
#define IDC_LABEL_RESET_SEARCH 5109
#define IDC_LABEL_SEARCH 5110
#define IDC_LABEL_CANCEL 5111
#define IDC_LABEL_SAVE 5112
#define IDC_LABEL_DELETE 5114
#define IDC_LABEL_EDIT 5115
#define IDC_LABEL_PREVIOUS 5116
#define IDC_LABEL_NO_RESULTS 5117
#define IDC_LABEL_VALIDATION_ERROR 5118
#define IDC_LABEL_DELETED 5119
#define IDC_LABEL_SAVED 5120
#define IDC_LABEL_NEXT 5121
#define IDC_LABEL_OK 5122
#define IDC_LABEL_CONFIRM_DELETE 5123

// --- Style page ---
