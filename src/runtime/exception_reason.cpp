// Exceptions named: the allocator's by what the user can do about them, others by their text.
#include "runtime/exception_reason.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "text/message_text.h"

std::string CurrentExceptionReason() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "not enough memory";
  } catch (const std::length_error&) {
    return "not enough memory";
  } catch (const std::exception& e) {
    return ShortSafeText(e.what());
  } catch (...) {
    return "an unexpected error";
  }
}
