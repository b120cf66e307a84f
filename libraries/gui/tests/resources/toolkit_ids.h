// Item numbers of the test dialogs in toolkit_test.rc.
#define IDD_CONTROLS 2000
#define IDC_EDIT 2001
#define IDC_STATIC_KEPT 2002
#define IDC_STATIC_SET 2003
#define IDC_COMBO 2004
#define IDC_COMPUTE 2005
#define IDC_RADIO_A 2006
#define IDC_RADIO_B 2007
#define IDC_RADIO_C 2008
#define IDC_DELAYED 2009
// Stands clear of the run from 2001 to 2009, so further items can be numbered from 2010 without
// meeting it.
#define IDC_MISSING 2099

#define IDD_PLAIN 2100
#define IDD_EXTENDED 2101
#define IDD_NO_FONT 2102

#define IDD_PAGE 2200
#define IDC_PAGE_LABEL 2201
