#include "config/ConfigManagers.h"

BOOL CConfigManagerSchedule::LoadConfig() { return FALSE; }
BOOL CConfigManagerSchedule::SaveConfig() { return FALSE; }
BOOL CConfigManagerSchedule::SetDefaultConfig() { return TRUE; }
BOOL CConfigManagerSchedule::SetCurConfig(CString) { return TRUE; }
void CConfigManagerTQ7::ReadCriteria(CIniFile&, const CString&) {}
bool CConfigManagerTQ7::WriteCriteria(CIniFile&, const CString&) { return false; }
void CConfigManagerTQ7::ResetFamilyDefaults() {}
BOOL CConfigManagerFixed::LoadConfig() { return FALSE; }
BOOL CConfigManagerFixed::SaveConfig() { return FALSE; }
BOOL CConfigManagerFixed::LoadReportSettings() { return FALSE; }
BOOL CConfigManagerFixed::SaveReportSettings() { return FALSE; }
CString CConfigManagerHV9::DefaultLanguage() const { return u"English"; }
void CConfigManagerHV9::ReadFamilyKeys(CIniFile&, const CString&) {}
bool CConfigManagerHV9::WriteFamilyKeys(CIniFile&, const CString&) { return false; }
void CConfigManagerHV9::NoCurrentReport() {}
