// Resource ids of the crash report's dialog (the crash report owns
// 2000-2999). Shared by templates/ExceptionDlg.rc and the dialog's code.
#pragma once

#define IDC_EXCEPTION_INFORM 2700
#define IDC_EXCEPTION_EXIT 2701
#define IDC_EXCEPTION_TEXT 2702
#define IDC_EXCEPTION_REPORT 2703
#define IDC_EXCEPTION_COPY 2704
#define IDC_EXCEPTION_EMAIL 2705
#define IDC_EXCEPTION_EMAIL_LABEL 2706
#define IDC_EXCEPTION_COMMENTS 2707
#define IDC_EXCEPTION_COMMENTS_LABEL 2708
#define IDC_EXCEPTION_SEPARATOR 66
