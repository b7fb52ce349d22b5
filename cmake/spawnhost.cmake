# spawnhost: the portable core (every tree: native tests and the fuzz target use it), and
# in the Windows trees the program and the shared Win32 helpers of server/ (registry,
# WinSock texts, blocking hook). Links nothing of the engine.

set(PK_SPAWN_DIR ${CMAKE_SOURCE_DIR}/arch/win32/spawnhost)
add_library(spawncore STATIC
    ${PK_SPAWN_DIR}/access.cpp ${PK_SPAWN_DIR}/request.cpp ${PK_SPAWN_DIR}/replies.cpp
    ${PK_SPAWN_DIR}/options.cpp ${PK_SPAWN_DIR}/msglist.cpp ${PK_SPAWN_DIR}/logfmt.cpp)
target_include_directories(spawncore PUBLIC ${CMAKE_SOURCE_DIR})
pk_warnings(spawncore)
pk_unity(spawncore)

if(WIN32)
    # The Win32 helpers formhost shares (registry, WinSock error texts, blocking hook, tray
    # icon).
    add_library(pkserver_win32 STATIC ${CMAKE_SOURCE_DIR}/server/win32/winreg.cpp
                ${CMAKE_SOURCE_DIR}/server/win32/wserr.cpp ${CMAKE_SOURCE_DIR}/server/win32/wsblock.cpp
                ${CMAKE_SOURCE_DIR}/server/win32/trayicon.cpp)
    target_include_directories(pkserver_win32 PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(pkserver_win32 PUBLIC ws2_32)
    pk_warnings(pkserver_win32)

    add_executable(spawnhost WIN32
        ${PK_SPAWN_DIR}/main.cpp ${PK_SPAWN_DIR}/window.cpp ${PK_SPAWN_DIR}/tray.cpp
        ${PK_SPAWN_DIR}/config.cpp ${PK_SPAWN_DIR}/log.cpp ${PK_SPAWN_DIR}/sockserv.cpp
        ${PK_SPAWN_DIR}/jobs.cpp)
    pk_resources(spawnhost ${PK_SPAWN_DIR}/spawnhost.rc ${PK_SPAWN_DIR})
    target_link_libraries(spawnhost PRIVATE pkdde pkserver_win32 spawncore ws2_32)
    pk_warnings(spawnhost)
    pk_unity(spawnhost)
endif()
