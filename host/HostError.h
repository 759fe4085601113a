// The host's own error: a message for the user and a non-zero exit.
#pragma once

#include <string>

class HostError
{
public:
    explicit HostError(std::wstring message) : m_message(std::move(message)) {}
    const std::wstring& Message() const { return m_message; }

private:
    std::wstring m_message;
};
