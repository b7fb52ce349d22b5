// Resource ids of the dialog server (formhost.rc).
#pragma once

#define IDD_PANEL 100
#define IDC_STATUS 101
#define IDI_TRAY 105
