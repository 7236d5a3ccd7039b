// Fixture for the language-key scanner: not compiled.
void Sample() {
    SetWindowText(g_Language.Translate(u"Global Setting", u"IDS_SYS_ERROR"));
    SetWindowText(g_Language.Translate(_T("Global Setting"), _T("IDS_LOAD_LANGUAGE")));
    // The call spans several lines, so a scan that looks at one line at a time would not find this
    // key.
    SetWindowText(g_Language.Translate(
        u"Dialog Setting",
        u"IDS_NOT_IN_ANY_FILE"));
    SetWindowText(g_Language.Translate(_T("Menu Setting"), _T("IDS_ALSO_MISSING")));
    SetWindowText(g_Language.Translate(section, u"IDS_NOT_LITERAL"));
}
