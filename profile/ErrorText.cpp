/*
 * currentErrorText rethrows the exception being handled to read its message, using kUnknownError
 * for anything that is not a std::exception. Both paths pass through errorBoxText.
 */
#include "ErrorText.h"

#include <exception>

namespace velmora {

std::string errorBoxText(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

std::string currentErrorText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return errorBoxText(e.what());
    } catch (...) {
        return errorBoxText(std::string(kUnknownError));
    }
}

} // namespace velmora
