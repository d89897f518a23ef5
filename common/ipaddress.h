#pragma once

#include <QString>
#include <array>

// Splits a dotted IPv4 address into its four trimmed parts (set as far as the split got, also on
// failure); true only when all four read as integers from 0 to 255.
bool Split_IP_Address(const QString &text, std::array<QString, 4> &parts);

// A dotted IPv4 address of four decimal parts from 0 to 255, nothing else (no blanks, no host names,
// no other number forms); address is in host byte order.
bool parseDeviceAddress(const QString &text, quint32 &address);
