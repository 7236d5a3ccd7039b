#pragma once
// One download or upload: the document's commands prepare it on the
// user-interface thread (connection method, Bluetooth, the family's dialogs,
// the connection and the device-code check), then run the progress dialog
// while a worker thread does the transfer through the device controller.
class CDeviceController;
class CBluetoothLink;
struct HV9Prepared;

namespace kvui {

// The download and upload commands of the document.
void RunDownload(CDeviceController* controller);
void RunUpload(CDeviceController* controller);

// The worker procedures (1 success, 0 failure).
int DownloadThreadProc(CDeviceController* controller);
int UploadThreadProc(CDeviceController* controller);

// The record and interval lists the alarm-group dialog (family 1) opens with:
// the recorder's own where it has them, else the remembered settings. False
// when the recorder's could not be read; the user has then been told, and
// nothing may be sent.
bool PrepareAlarmGroupDialog(CDeviceController* controller, HV9Prepared& prepared);

// Whether the device code the probe reported belongs to the build's family.
bool DeviceCodeAccepted(int modelType, int deviceCode);

// Deletes the Bluetooth link of the settings, if any, and forgets the chosen device.
void DropBluetoothLink();

// The Bluetooth device choice (the scan dialog): pairs and connects a device
// over the link and gives its list index; false when the user cancelled.
// Without one, the Bluetooth link way cannot be set up and the command ends.
using BluetoothDeviceChooser = bool (*)(CBluetoothLink* link, int* device);
BluetoothDeviceChooser SetBluetoothDeviceChooser(BluetoothDeviceChooser chooser);

}  // namespace kvui
