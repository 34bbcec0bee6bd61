// Every test program takes the C library's locale from the environment before any test
// runs, as the toolkit does when the program starts: under a comma locale (make test runs
// the suite under pt_BR.UTF-8) a conversion between numbers and text that depends on it
// shows in the texts the tests compare.
#include <clocale>

namespace {
[[maybe_unused]] const bool localeDoAmbiente = std::setlocale(LC_ALL, "") != nullptr;
}  // namespace
