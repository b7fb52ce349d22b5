# The mapping layer: host requests carried out through the engine's calls. Portable; its
# window calls have two sides, pkmap_msw (the Windows programs) and pkmap_headless (the unit
# tests, which record them). server/cbstub.cpp stands in for the driver's callbacks and help.
file(GLOB PK_MAP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/map/*.cpp)
list(FILTER PK_MAP_SOURCES EXCLUDE REGEX "m_winsys_(msw|headless)\\.cpp$")
add_library(pkmap STATIC ${PK_MAP_SOURCES} ${CMAKE_SOURCE_DIR}/server/cbstub.cpp)
target_link_libraries(pkmap PUBLIC pkengine formhostcore fhwire)
pk_warnings(pkmap)

if(EXISTS ${CMAKE_SOURCE_DIR}/map/m_winsys_headless.cpp)
    add_library(pkmap_headless OBJECT ${CMAKE_SOURCE_DIR}/map/m_winsys_headless.cpp)
    target_link_libraries(pkmap_headless PUBLIC pkmap)
    pk_warnings(pkmap_headless)
endif()
if(WIN32 AND EXISTS ${CMAKE_SOURCE_DIR}/map/m_winsys_msw.cpp)
    add_library(pkmap_msw OBJECT ${CMAKE_SOURCE_DIR}/map/m_winsys_msw.cpp)
    target_link_libraries(pkmap_msw PUBLIC pkmap)
    pk_warnings(pkmap_msw)
endif()

# The defaults dialog: beside the programs, and where the test programs run.
configure_file(${CMAKE_SOURCE_DIR}/map/defaults.qv ${CMAKE_BINARY_DIR}/defaults.qv COPYONLY)
