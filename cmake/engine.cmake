# The engine library and the two sides of the window-system seam.
# Sources are picked up per folder; a new file in a folder joins at the next configure.

set(PK_ENGINE_DIRS file sysdep binding object rule)
set(PK_ENGINE_SOURCES)
foreach(dir ${PK_ENGINE_DIRS})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND PK_ENGINE_SOURCES ${sources})
endforeach()

add_library(pkengine STATIC ${PK_ENGINE_SOURCES})
target_include_directories(pkengine PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
pk_warnings(pkengine)

# Headless side of the seam: native tests and every unit-test program.
file(GLOB PK_HEADLESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/wsiheadless/*.cpp)
add_library(pkwsi_headless OBJECT ${PK_HEADLESS_SOURCES})
target_link_libraries(pkwsi_headless PUBLIC pkengine)
pk_warnings(pkwsi_headless)

if(WIN32)
    file(GLOB PK_MSW_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/wsimsw/*.cpp)
    add_library(pkwsi_msw OBJECT ${PK_MSW_SOURCES})
    target_link_libraries(pkwsi_msw PUBLIC pkengine)
    pk_warnings(pkwsi_msw)
endif()
