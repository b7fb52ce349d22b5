# Windows test programs run under wine64 through scripts/wine-run, which needs the
# harness of scripts/wine-env.sh (scripts/test.sh starts it). Include this before any
# target is created: targets take the emulator when they are made.
if(PK_WINE_TESTS)
    if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
        message(FATAL_ERROR "PK_WINE_TESTS needs a cross build for Windows (preset win64)")
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run)
endif()
