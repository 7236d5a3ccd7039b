// The download and upload commands of the document: the transfer session
// runs them with the document's device controller.
#include "ui/KvdDoc.h"
#include "ui/TransferSession.h"

void CKvdDoc::OnDownload() { kvui::RunDownload(m_pController); }
void CKvdDoc::OnUpload() { kvui::RunUpload(m_pController); }
