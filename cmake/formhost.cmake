# formhost: the portable core of its start-up and link (every tree: the native tests use
# it) and, in the Windows trees, the program. The program links the engine with its Win32
# window side and the mapping layer and request driver (server/driver/pkdrv.h) with their Win32 calls.

set(PK_FORMHOST_DIR ${CMAKE_SOURCE_DIR}/arch/win32/formhost)
if(WIN32)
    set(PK_TCPSOCK ${CMAKE_SOURCE_DIR}/server/net/tcpsock_win32.cpp)
else()
    set(PK_TCPSOCK ${CMAKE_SOURCE_DIR}/server/net/tcpsock_posix.cpp)
endif()
set(PK_DRIVER_DIR ${CMAKE_SOURCE_DIR}/server/driver)
add_library(formhostcore STATIC
    ${PK_DRIVER_DIR}/drvlog.cpp ${PK_DRIVER_DIR}/drvconf.cpp ${PK_DRIVER_DIR}/pktmem.cpp
    ${PK_FORMHOST_DIR}/drvargs.cpp ${PK_FORMHOST_DIR}/tpklib.cpp
    ${CMAKE_SOURCE_DIR}/server/net/tcpclnt.cpp ${PK_TCPSOCK})
target_include_directories(formhostcore PUBLIC ${CMAKE_SOURCE_DIR})
if(WIN32)
    target_link_libraries(formhostcore PUBLIC pkserver_win32 ws2_32)
endif()
pk_warnings(formhostcore)
pk_unity(formhostcore)

if(WIN32)
    add_executable(formhost WIN32 ${PK_FORMHOST_DIR}/panel.cpp ${PK_FORMHOST_DIR}/drvmain.cpp)
    pk_resources(formhost ${PK_FORMHOST_DIR}/formhost.rc ${PK_FORMHOST_DIR})
    target_link_libraries(formhost PRIVATE formhostcore pkmap_msw pkmap pkwsi_msw pkengine
                                           pkdde pkserver_win32 ws2_32)
    pk_warnings(formhost)
endif()
