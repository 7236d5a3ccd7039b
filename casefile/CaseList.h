#pragma once
// Which case files the case lists (open, copy, delete) show. The lists bound
// their work by a number of files; in a folder holding more, the most recently
// written cases are the ones kept, so a new case never drops out of reach.
#include <cstddef>
#include <vector>

#include "platform/CString.h"

// The files (not folders) of a finder pattern ("folder/*.kvc"), in the finder's
// order, at most `cap`: when there are more, the `cap` most recently written
// (of equal times, the later names). `total` gets how many files there are.
std::vector<CString> ListCaseFiles(const CString& pattern, size_t cap, size_t* total = nullptr);
