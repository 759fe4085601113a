// pagevane.exe: a stand-in for the designer program that loads the extension and drives it from a command line.
#include <windows.h>

#include <cstdio>

#include "../extension/PagevaneExtension.h"
#include "../platform/StringUtil.h"
#include "Commands.h"
#include "HostError.h"

namespace {

int Usage()
{
    std::wstring text = L"usage: pagevane COMMAND [ARGUMENTS]\ncommands:\n";
    for (const Command& c : AllCommands())
        text += L"  pagevane " + std::wstring(c.usage) + L"\n";
    fputws(text.c_str(), stderr);
    return 2;
}

void ReportError(const std::wstring& message)
{
    // The message may hold any character of a path: UTF-8 on the error stream.
    const std::string line = pv::ToUtf8(L"pagevane: " + message + L"\n");
    fwrite(line.data(), 1, line.size(), stderr);
    fflush(stderr);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return Usage();
    const std::wstring name = argv[1];
    Arguments args(argv + 2, argv + argc);
    for (const Command& c : AllCommands())
    {
        if (name != c.name)
            continue;
        try
        {
            return c.handler(args);
        }
        catch (const HostError& e)
        {
            ReportError(e.Message());
            return 1;
        }
        catch (const CArchiveException& e)
        {
            ReportError(L"archive error: " + std::wstring(e.What(), e.What() + strlen(e.What())));
            return 1;
        }
        catch (const std::exception& e)
        {
            ReportError(L"unexpected error: " + std::wstring(e.what(), e.what() + strlen(e.what())));
            return 1;
        }
    }
    ReportError(L"unknown command '" + name + L"'");
    Usage();
    return 2;
}
