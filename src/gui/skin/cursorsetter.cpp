/*
 * Translates cursor ids to Qt shapes and holds an override cursor for the lifetime of an object.
 * Qt keeps override cursors on a stack, so nested setters must end in reverse order, as locals do,
 * for the right one to come back.
 */
#include "gui/skin/cursorsetter.h"

#include <QCursor>
#include <QGuiApplication>

namespace kvr {

Qt::CursorShape CursorShapeForId(std::int16_t cursor)
{
    switch (cursor) {
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    // Takes in crDefault and crArrow as well as unknown ids.
    default:
        return Qt::ArrowCursor;
    }
}

TCursorSetter::TCursorSetter(std::int16_t cursor)
{
    // Override cursors need a GUI application; under a plain QCoreApplication, or none, m_set
    // stays false and the destructor pops nothing.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QGuiApplication::setOverrideCursor(QCursor(CursorShapeForId(cursor)));
        m_set = true;
    }
}

TCursorSetter::~TCursorSetter()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace kvr
