/*
 * Wraps a std::vector of CString behind int sizes and indexes; reading, writing and removing all
 * go by position.
 */
#pragma once
// A growable array of CString with the members the program uses.
#include <vector>

#include "platform/CString.h"

class CStringArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it just as for
    // one past the end.
    const CString& GetAt(int i) const { return m_items.at(static_cast<size_t>(i)); }
    CString& ElementAt(int i) { return m_items.at(static_cast<size_t>(i)); }
    void SetAt(int i, const CString& s) { m_items.at(static_cast<size_t>(i)) = s; }
    const CString& operator[](int i) const { return GetAt(i); }
    CString& operator[](int i) { return ElementAt(i); }
    int Add(const CString& s) { m_items.push_back(s); return GetSize() - 1; }
    // A start outside the array or a count below one removes nothing. With 5 items, RemoveAt(3,
    // 10) gets end 5 and erases items 3 and 4.
    void RemoveAt(int i, int count = 1) {
        if (i < 0 || count <= 0 || i >= GetSize()) return;
        const int end = (i + count < GetSize()) ? i + count : GetSize();
        m_items.erase(m_items.begin() + i, m_items.begin() + end);
    }
    void RemoveAll() { m_items.clear(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<CString> m_items;
};
