// Reading the editor's lists from a test, and the object's whole record for before/after comparisons.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "extension/PagevaneExtension.h"

namespace editortest {

std::vector<std::wstring> ListBoxItems(HWND list);
std::vector<std::wstring> ComboItems(HWND combo);
// Each row's seven column texts joined by "|".
std::vector<std::wstring> ListViewRows(HWND list);
int SelectedRow(HWND list);
void SelectRow(HWND list, int row);
// A double click at the middle of the row (or below the last row for -1), as the mouse gives it.
void DoubleClickRowLater(HWND list, int row);
// The archived record of the object: every setting and m_nID, byte for byte.
std::vector<uint8_t> RecordOf(CPagevaneExtension& object);

} // namespace editortest
