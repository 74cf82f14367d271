/*
 * Gives each status of a saved-game request or of the saved-games screen its fixed text. The views
 * point at string literals, so they stay valid for the whole run.
 */
#include "platform/GamesService.h"

namespace ulvaro {

std::string_view statusName(SavedGameStatus status) {
    switch (status) {
        case SavedGameStatus::Success: return "Success";
        case SavedGameStatus::TimeoutError: return "TimeoutError";
        case SavedGameStatus::InternalError: return "InternalError";
        case SavedGameStatus::AuthenticationError: return "AuthenticationError";
        case SavedGameStatus::BadInputError: return "BadInputError";
    }
    // Reached only by a value outside the named ones, such as a number cast to the enum; it reads
    // as an internal error.
    return "InternalError";
}

std::string_view statusName(SelectUIStatus status) {
    switch (status) {
        case SelectUIStatus::SavedGameSelected: return "SavedGameSelected";
        case SelectUIStatus::UserClosedUI: return "UserClosedUI";
        case SelectUIStatus::InternalError: return "InternalError";
        case SelectUIStatus::TimeoutError: return "TimeoutError";
        case SelectUIStatus::AuthenticationError: return "AuthenticationError";
        case SelectUIStatus::BadInputError: return "BadInputError";
    }
    return "InternalError";
}

}  // namespace ulvaro
