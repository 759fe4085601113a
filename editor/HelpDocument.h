// The extension's help document: the DLL's own path with its ending replaced by ".pdf", opened by the shell.
#pragma once

#include <windows.h>

#include <string>

// Opens the help document with the shell's "open" verb and returns at once. When the document is not
// there, or the shell cannot open it (no program for PDF documents), a message over `owner` names the
// path instead; the sheet stays as it was either way.
void OpenHelpDocument(HWND owner);

// The help document's path for the module path: every ".pvx64", then every ".pvx", then every ".upvx"
// becomes ".pdf", in that order, so "x.pvx64" gives "x.pdf" and a folder named "a.pvx" changes too.
std::wstring HelpDocumentPath(const std::wstring& modulePath);

// The full path of the extension's own DLL (not the host's), at most 260 characters.
std::wstring ExtensionModulePath();

// Tests replace the shell call to see which path would be opened without starting a viewer; an opener
// returns whether the document was handed on.
typedef bool (*DocumentOpener)(const std::wstring& path);
// Sets the opener (null restores the shell's) and returns the one before.
DocumentOpener SetDocumentOpener(DocumentOpener opener);
