# The mapping layer (host requests carried out through the engine's calls) and the request
# driver (scheduler, main loop, input gating, bound callbacks, help viewer). Portable; their
# system calls have two sides, pkmap_msw (the Windows programs) and pkmap_headless (the unit
# tests, which record the window calls and run the receiver on a plain thread).
file(GLOB PK_MAP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/map/*.cpp)
list(FILTER PK_MAP_SOURCES EXCLUDE REGEX "m_winsys_(msw|headless)\\.cpp$")
file(GLOB PK_DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/server/driver/*.cpp)
list(FILTER PK_DRIVER_SOURCES EXCLUDE REGEX "_(msw|win32|posix|headless)\\.cpp$")
# The driver's log, configuration and packet memory go into formhostcore, beneath the link.
list(FILTER PK_DRIVER_SOURCES EXCLUDE REGEX "/(drvlog|drvconf|pktmem)\\.cpp$")
add_library(pkmap STATIC ${PK_MAP_SOURCES} ${PK_DRIVER_SOURCES})
target_link_libraries(pkmap PUBLIC pkengine formhostcore fhwire)
pk_warnings(pkmap)
pk_unity(pkmap)

file(GLOB PK_DRIVER_HEADLESS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/server/driver/*_posix.cpp
     ${CMAKE_SOURCE_DIR}/server/driver/*_headless.cpp)
add_library(pkmap_headless OBJECT ${CMAKE_SOURCE_DIR}/map/m_winsys_headless.cpp
                                  ${PK_DRIVER_HEADLESS})
target_link_libraries(pkmap_headless PUBLIC pkmap)
pk_warnings(pkmap_headless)
pk_unity(pkmap_headless)
if(WIN32)
    file(GLOB PK_DRIVER_MSW CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/server/driver/*_win32.cpp
         ${CMAKE_SOURCE_DIR}/server/driver/*_msw.cpp)
    add_library(pkmap_msw OBJECT ${CMAKE_SOURCE_DIR}/map/m_winsys_msw.cpp ${PK_DRIVER_MSW})
    target_link_libraries(pkmap_msw PUBLIC pkmap pkdde)
    pk_warnings(pkmap_msw)
    pk_unity(pkmap_msw)
endif()

# The defaults dialog: beside the programs, and where the test programs run.
configure_file(${CMAKE_SOURCE_DIR}/map/defaults.qv ${CMAKE_BINARY_DIR}/defaults.qv COPYONLY)
