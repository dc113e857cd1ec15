// Control identifiers of the wizard pages, shared by the dialog templates
// (templates/WizardPages.rc) and the code that fills them. Plain defines, as
// the resource compiler reads this file too.
#pragma once

// The page's two buttons: every page returns one of them.
#define IDC_OK 1001
#define IDC_CANCEL 1003

#define IDC_MESSAGE 1009
#define IDC_BROWSE 1013
#define IDC_FOLDER 1015
#define IDC_PASSWORD 1019
#define IDC_SIDE_PICTURE 1021
#define IDC_LAUNCH_1 1023
#define IDC_LAUNCH_2 1025
#define IDC_VIEW_README 1027
#define IDC_LAUNCH_3 1029
#define IDC_BANNER_PICTURE 1032
#define IDC_BANNER_HEADING 1034
#define IDC_BANNER_SUBHEADING 1035
#define IDC_SPACE_REQUIRED 1036
#define IDC_SPACE_AVAILABLE 1037
#define IDC_PASSWORD_LABEL 1039
#define IDC_LINK 1040
#define IDC_LANGUAGE_LIST 1041
#define IDC_PAGE_TEXT 1042
#define IDC_STATUS 1043
#define IDC_PROGRESS 1044
#define IDC_BANNER_LINE 1045
// The etched line above the buttons.
#define IDC_SEPARATOR 66
// The side layout's product line (the script's wizard text).
#define IDC_PRODUCT_LINE IDC_BANNER_SUBHEADING
