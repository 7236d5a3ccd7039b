// Korveld: the program's entry.
#include "app/KvdApp.h"

CKvdApp theApp;

int main(int argc, char** argv) { return kv::AfxWinMain(argc, argv); }
