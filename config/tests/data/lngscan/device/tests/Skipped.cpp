// Fixture: files under tests/ are not scanned.
void Skipped() { g_Language.Translate(u"Global Setting", u"IDS_ONLY_IN_A_TEST"); }
