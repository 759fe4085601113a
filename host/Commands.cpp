// The command registry and the shared argument helpers.
#include "Commands.h"

#include "HostError.h"

namespace {

// The static lives inside the function so that it is constructed on first use. Commands register
// from namespace-scope objects in several files, whose order of initialization is not fixed, and a
// namespace-scope vector might not exist yet.
std::vector<Command>& Registry()
{
    static std::vector<Command> commands;
    return commands;
}

} // namespace

CommandRegistration::CommandRegistration(const wchar_t* name, const wchar_t* usage, CommandHandler handler)
{
    Registry().push_back(Command{name, usage, handler});
}

const std::vector<Command>& AllCommands()
{
    return Registry();
}

void RequireArgumentCount(const Arguments& args, size_t min, size_t max, const wchar_t* usage)
{
    if (args.size() < min || args.size() > max)
        throw HostError(std::wstring(L"usage: pagevane ") + usage);
}

// Call this before RequireArgumentCount, which counts whatever is left: from {"doc", "--page",
// "home", "out"} it returns "home" and leaves {"doc", "out"}. Only the first occurrence is taken.
std::wstring TakeOption(Arguments& args, const std::wstring& name, const std::wstring& fallback)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] != name)
            continue;
        if (i + 1 >= args.size())
            throw HostError(L"the option " + name + L" needs a value");
        std::wstring value = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return value;
    }
    return fallback;
}
