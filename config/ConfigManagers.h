#pragma once
// The configuration managers of the device families. Callers reach the family
// fields through g_pConfig cast to the family's class.
#include "config/ConfigManager.h"
#include "config/SpO2Criteria.h"

class CIniFile;

// Shared by the families that remember the last programmed patient and
// measuring schedule (TQ7, R2X, R2): one configuration per user.
class CConfigManagerSchedule : public CConfigManager {
public:
    BOOL LoadConfig() override;
    BOOL SaveConfig() override;
    BOOL SetDefaultConfig() override;
    BOOL SetCurConfig(CString name) override;

    CString m_strPatientName;
    CString m_strPatientID;
    int m_nDisplay = 0;
    int m_nTimePeriod = 0;
    int m_nStartKey = 0;
    int m_nSpecialStart = 0;
    int m_nSpecialEnd = 0;
    int m_nSpecialSpan = 0;
    int m_nAsleepSpan = 0;
    int m_nAsleepTime = 0;
    int m_nAwakeSpan = 0;
    int m_nAwakeTime = 0;

protected:
    // The oximetry family adds its criteria between the schedule keys and the
    // common keys, and keeps the SpO2 report kind out of the defaults.
    virtual void ReadCriteria(CIniFile&, const CString&) {}
    virtual bool WriteCriteria(CIniFile&, const CString&) { return true; }
    virtual void ResetFamilyDefaults() {}
    virtual bool SetsReportPathForNewUser() const { return false; }
};

class CConfigManagerTQ7 : public CConfigManagerSchedule {
public:
    SpO2Criteria m_SpO2Criteria;
    PRCriteria m_PRCriteria;

protected:
    void ReadCriteria(CIniFile& ini, const CString& s) override;
    bool WriteCriteria(CIniFile& ini, const CString& s) override;
    void ResetFamilyDefaults() override;
    bool SetsReportPathForNewUser() const override { return true; }
};

class CConfigManagerR2X : public CConfigManagerSchedule {};
class CConfigManagerR2 : public CConfigManagerSchedule {};

// R4, R4Y and HV9: one fixed configuration "family", Bluetooth settings, and a
// report-settings load and save of their own.
class CConfigManagerFixed : public CConfigManager {
public:
    BOOL LoadConfig() override;
    BOOL SaveConfig() override;
    BOOL LoadReportSettings() override;
    BOOL SaveReportSettings() override;

protected:
    virtual CString DefaultLanguage() const { return u"English"; }
    virtual void ReadFamilyKeys(CIniFile&, const CString&) {}
    virtual bool WriteFamilyKeys(CIniFile&, const CString&) { return true; }
    virtual void NoCurrentReport() {}
    virtual bool ReadsAllPageSwitches() const { return false; }
};

class CConfigManagerR4 : public CConfigManagerFixed {};

class CConfigManagerHV9 : public CConfigManagerFixed {
public:
    CString m_strPatientName;
    CString m_strPatientID;
    int m_nAsleepSpan = 1;
    int m_nAsleepTime = 44;
    int m_nAwakeSpan = 0;
    int m_nAwakeTime = 14;

protected:
    CString DefaultLanguage() const override;
    void ReadFamilyKeys(CIniFile& ini, const CString& s) override;
    bool WriteFamilyKeys(CIniFile& ini, const CString& s) override;
    void NoCurrentReport() override;
    bool ReadsAllPageSwitches() const override { return true; }
};
