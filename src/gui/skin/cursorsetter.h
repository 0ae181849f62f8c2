#pragma once

// Cursor ids as skins and frames name them, and the scoped busy cursor.

#include <cstdint>

#include <Qt>

namespace kvr {

/// Cursor ids: 0 is the default cursor (none of its own); the negative ids are the classic ones.
enum : std::int16_t
{
    crDefault = 0,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};

/// The Qt shape for a cursor id; unknown ids give the arrow.
Qt::CursorShape CursorShapeForId(std::int16_t cursor);

/// Sets an application-wide cursor for as long as it lives, then restores the one before it, also when
/// the routine holding it raises. Callers hold one in a local: `TCursorSetter busy(crHourGlass);`.
class TCursorSetter
{
public:
    explicit TCursorSetter(std::int16_t cursor);
    ~TCursorSetter();

    TCursorSetter(const TCursorSetter&) = delete;
    TCursorSetter& operator=(const TCursorSetter&) = delete;

private:
    bool m_set = false;
};

} // namespace kvr
