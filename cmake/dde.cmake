# The DDE client both programs link: its conversation table (portable: the native tests use
# it) and, in the Windows trees, the client over the DDE window messages. Each program tells
# the client at start-up which one it serves (SetClientKind).

add_library(pkdde STATIC ${CMAKE_SOURCE_DIR}/server/dde/ddeconv.cpp)
if(WIN32)
    target_sources(pkdde PRIVATE ${CMAKE_SOURCE_DIR}/server/dde/ddeclnt.cpp)
endif()
target_include_directories(pkdde PUBLIC ${CMAKE_SOURCE_DIR})
pk_warnings(pkdde)
