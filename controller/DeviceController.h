#pragma once
// The document's controller of the open recording, one subclass per device
// family: the case record (casefile/CaseRecord.h) read and written by the
// family's rules, together with the protocol and port of the current
// connection, through which it starts uploads and downloads.
#include <cstdint>
#include <vector>

#include "casefile/CaseRecord.h"

class CProtocolBase;
class CDevicePort;
class CBluetoothLink;

class CDeviceController : public CCaseRecord {
public:
    CDeviceController();
    ~CDeviceController() override;

    // Reads the case file at casePath; TRUE when the case was read whole.
    virtual BOOL LoadCase();
    // Writes exclusions, comments (and, for families with sleep times, the
    // awake and asleep starts) back; FALSE when a write failed.
    virtual BOOL SaveReadings();
    virtual BOOL Upload();
    virtual BOOL Download();

    CProtocolBase* GetProtocol() const { return protocol; }

    // Connection factory: probes the recorder on the link way and keeps a
    // fitting port and protocol; 1 on success, 0 when cancelled or busy.
    int Connect(int linkWay, CBluetoothLink* link);
    BOOL ReadDeviceParams(DeviceParams& params, std::vector<int32_t>& intervals);

    CProtocolBase* protocol = nullptr;  // owned
    CDevicePort* port = nullptr;        // owned
    DeviceParams uploadParams;

protected:
    BOOL RunUpload(int mode);
    BOOL RunDownload(int mode);
};

class CDeviceControllerR2 : public CDeviceController {
public:
    BOOL LoadCase() override;
    BOOL SaveReadings() override;
    BOOL Upload() override;
    BOOL Download() override;
};

class CDeviceControllerR2X : public CDeviceController {
public:
    BOOL LoadCase() override;
    BOOL SaveReadings() override;
    BOOL Upload() override;
    BOOL Download() override;
};

class CDeviceControllerR4 : public CDeviceController {
public:
    BOOL LoadCase() override;
    BOOL SaveReadings() override;
    BOOL Download() override;

    int32_t lineKind = -1;     // 1 short lines, 2 long lines; decided on every load
    int32_t userSelector = 1;
};

class CDeviceControllerHV9 : public CDeviceController {
public:
    BOOL LoadCase() override;
    BOOL SaveReadings() override;
    BOOL Upload() override;
    BOOL Download() override;
    virtual BOOL Probe();
};

class CDeviceControllerTQ7 : public CDeviceController {
public:
    BOOL LoadCase() override;
    BOOL SaveReadings() override;
    virtual BOOL Upload(int mode);
    virtual BOOL Download(int unused);
    using CDeviceController::Download;
    using CDeviceController::Upload;

    int32_t uploadKind = 1;
    using CCaseRecord::LoadSpO2;
};

// The controller class of a device family (1..7); never null.
CDeviceController* CreateDeviceController(int modelType);
