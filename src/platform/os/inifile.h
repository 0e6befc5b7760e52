#pragma once

#include <QString>

#include <stdexcept>

namespace os {

// A settings file that could not be written. what() is the Portuguese text the error box shows.
class IniError : public std::runtime_error {
public:
    explicit IniError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Windows profile-file semantics: sections and keys compared without regard to case, values as text, the
// file opened and closed at every call. Reading a missing file gives the empty text and does not create it.
QString iniRead(const QString& path, const QString& section, const QString& key);
// Replaces the key's value in place, or adds the key (and the section) when missing; comments, blank lines
// and every other section stay as they were. Throws IniError when the file cannot be written.
void iniWrite(const QString& path, const QString& section, const QString& key, const QString& value);

} // namespace os
