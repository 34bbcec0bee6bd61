#pragma once
#include <string>

// Today's date in the short date format "dd/mm/aaaa".
std::string DataAtual();
