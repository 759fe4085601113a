// What the host's publishing needs beside the extension: the publish-folder list, Windows paths, and the page.
#pragma once

#include <string>
#include <vector>

#include "Document.h"

namespace host {

// "js|js;css|css" as the list's entries; empty entries are dropped, so the empty text gives an empty list.
PvStringArray ParsePublishFolders(const std::wstring& list);
// An absolute path with backslashes. Under Wine a Unix path ("/var/www/site") becomes the drive path that maps it.
std::wstring WindowsPath(const std::wstring& path);
// Creates `folder` and every folder above it; throws HostError when it does not exist afterwards.
void MakeFolders(const std::wstring& folder);
// The folder of pagevane.exe, where the host keeps its own scripts.
std::wstring ExecutableFolder();

// The published page of every object in the document, in the host's order: the start-of-page blocks, then an
// HTML5 document with the host scripts (from `scriptFolder`, "" for the page's own folder), the script blocks
// and the stylesheets in its head and the bodies in its body; "$ID$" is each object's element id.
std::wstring BuildPage(const Document& doc, const std::wstring& title, const PvStringArray& hostScripts,
                       const std::wstring& scriptFolder);
// The files in `folder` that the page loads (its `require_once("...")` scripts and the relative `src="..."`
// addresses of its script elements) and that are not there as files, in page order.
std::vector<std::wstring> MissingPageFiles(const std::wstring& page, const std::wstring& folder);

} // namespace host
