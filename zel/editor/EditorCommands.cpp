/*
 * Turns a key press into an editor command and decides whether a pop-up item's command is enabled.
 * Both are pure functions of the key, the modifiers, the mode and the selection counts, and keep
 * no state. The action CommandForKey returns can be passed to PopupItemEnabled to decide whether
 * to carry it out.
 */
#include "EditorCommands.h"

namespace zel {

EditorAction CommandForKey(EditorKey key, KeyModifiers modifiers, bool contourMode) {
    // Any held modifier cancels the key, so Shift+Delete and Ctrl+N both give None in either mode.
    if (modifiers.shift || modifiers.control || modifiers.alt) return EditorAction::None;
    // Contour mode answers only Delete and C, so Insert, N and F give None there even though they
    // have point meanings.
    if (contourMode) {
        switch (key) {
            case EditorKey::Delete:
                return EditorAction::DeleteContours;
            case EditorKey::C:
                return EditorAction::ChangeDirection;
            default:
                return EditorAction::None;
        }
    }
    switch (key) {
        case EditorKey::Insert:
            return EditorAction::AddPoints;
        case EditorKey::Delete:
            return EditorAction::DeletePoints;
        case EditorKey::N:
            return EditorAction::OnCurve;
        case EditorKey::F:
            return EditorAction::OffCurve;
        default:
            return EditorAction::None;
    }
}

bool PopupItemEnabled(EditorAction command, bool contourMode, int selectedContours, int selectedPoints) {
    switch (command) {
        case EditorAction::AddPoints:
        case EditorAction::DeletePoints:
        case EditorAction::OnCurve:
        case EditorAction::OffCurve:
            // A mode mismatch disables the item even when points are selected, since point mode
            // and contour mode exclude each other here.
            return !contourMode && selectedPoints > 0;
        case EditorAction::ChangeDirection:
        case EditorAction::DeleteContours:
            return contourMode && selectedContours > 0;
        case EditorAction::NewContour:
            return true;
        default:
            return false;
    }
}

}  // namespace zel
