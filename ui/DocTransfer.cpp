// The download and upload commands of the document.
#include "ui/KvdDoc.h"

void CKvdDoc::OnDownload() {}
void CKvdDoc::OnUpload() {}
