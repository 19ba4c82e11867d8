#pragma once
// Numeric ids of the program's own resources, shared by resources/perchling.rc and the
// code. Plain #defines because the resource compiler reads this file too. The popup
// menu and the built-in character's bitmap are named resources, loaded by the names
// "IDR_POPUPMENU" and "IDB_CHRBITS", so they have no number here on purpose.

// Dialog templates, Japanese and English. The popup menu is "IDR_POPUPMENU" in
// Japanese and "IDR_POPUPMENU_ENGLISH" in English.
#define IDD_ABOUT 104
#define IDD_SETTINGS 114
#define IDD_ABOUT_ENGLISH 124
#define IDD_SETTINGS_ENGLISH 134
#define IDD_GALLERY 144
#define IDD_GALLERY_ENGLISH 154

// Icons: the tray icon of a primary instance, and the darker one of a second copy.
#define IDI_PERCHLING 107
#define IDI_PERCHLING_SECONDARY 120

// The hand shown over the mascot while it can be dragged.
#define IDCUR_DRAGHAND 109

// Controls of the Settings dialog.
#define IDC_HOMEPOSITION 1002
#define IDC_XOFFSET 1004
#define IDC_ALLOWVIRTCHG 1007
#define IDC_CORNERPOSITION 1008
#define IDC_ALLOWHORZCHG 1009
#define IDC_YOFFSET 1010
#define IDC_YOFFSET_TEXT 1011
#define IDC_XOFFSET_TEXT 1012
#define IDC_SAVESTATUS 1013
#define IDC_DBLCLKACTION 1014
#define IDC_LANGUAGE 1015
#define IDC_SIZEPERCENT 1016
#define IDC_CLICKTHROUGH 1017
#define IDC_STARTWITHWINDOWS 1018
#define IDC_HOTKEY_ON 1019
#define IDC_HOTKEY 1020
#define IDC_QUIET 1021
#define IDC_BREAKREMINDER 1022
#define IDC_BREAKMINUTES 1023

// Controls of the characters' gallery.
#define IDC_GALLERY_LIST 1030
#define IDC_GALLERY_RELOAD 1031

// Commands carried out by the mascot window.
#define IDM_EXIT 40001
#define IDM_ABOUT 40002
#define IDM_HOME 40006
#define IDM_FREE 40007
#define IDM_SETTINGS 40011
#define IDM_CLOSETARGET 40012
#define IDM_MINIMIZETARGET 40013
#define IDM_MAXIMIZETARGET 40014
#define IDM_SWAPSIDES 40021
#define IDM_HIDE 40022
#define IDM_CLICKTHROUGH 40023
#define IDM_RELOADCHARACTERS 40030
// Reminders: in 5, 10, 25 or 60 minutes, and the cancellation; quiet.
#define IDM_REMIND5 40040
#define IDM_REMIND10 40041
#define IDM_REMIND25 40042
#define IDM_REMIND60 40043
#define IDM_REMINDCANCEL 40044
#define IDM_QUIET 40045
#define IDM_ADDMASCOT 40031
#define IDM_REMOVEMASCOT 40032
#define IDM_OPENCHARACTERFOLDER 40034
#define IDM_GALLERY 40033
// Character i of the catalogue is selected by IDM_SELECTCHARACTER + i.
#define IDM_SELECTCHARACTER 4901

// The program's own character string table: string 1 lists the description strings;
// string 17 lists those with English names. They are 16 apart so that each language
// has a string block of its own: the system finds a block in one language only.
#define IDS_CHARACTERLIST 1
#define IDS_BUILTINCHARACTER 2
#define IDS_CHARACTERLIST_ENGLISH 17
#define IDS_BUILTINCHARACTER_ENGLISH 18
