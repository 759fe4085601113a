// The host's command-line commands. Each command lives in its own file and registers itself here.
#pragma once

#include <string>
#include <vector>

typedef std::vector<std::wstring> Arguments;
// Runs one command with the arguments after its name; returns the process exit code. Errors are thrown
// as HostError (message, exit code 1) and reported by main.
typedef int (*CommandHandler)(const Arguments& args);

struct CommandRegistration
{
    CommandRegistration(const wchar_t* name, const wchar_t* usage, CommandHandler handler);
};

struct Command
{
    const wchar_t* name;
    const wchar_t* usage;
    CommandHandler handler;
};

const std::vector<Command>& AllCommands();

// Helpers for commands: a HostError with the command's usage when the count of arguments is wrong, and
// the value of an option such as "--folders LIST" (removed from args), or the fallback.
void RequireArgumentCount(const Arguments& args, size_t min, size_t max, const wchar_t* usage);
std::wstring TakeOption(Arguments& args, const std::wstring& name, const std::wstring& fallback);
