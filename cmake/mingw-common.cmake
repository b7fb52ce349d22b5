# Shared part of the MinGW-w64 toolchain files: compilers, search roots, static runtime.
# The posix thread model is needed by GoogleTest; Debian ships it beside the win32 one.
foreach(suffix -posix "")
    if(NOT CMAKE_CXX_COMPILER AND EXISTS /usr/bin/${PK_MINGW_TRIPLE}-g++${suffix})
        set(CMAKE_C_COMPILER /usr/bin/${PK_MINGW_TRIPLE}-gcc${suffix})
        set(CMAKE_CXX_COMPILER /usr/bin/${PK_MINGW_TRIPLE}-g++${suffix})
    endif()
endforeach()
set(CMAKE_RC_COMPILER /usr/bin/${PK_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
