#pragma once

#include <QString>

// The version of the project (CMakeLists.txt), as "--versao" and the main screen show it.
QString VersaoPrograma();
