# The dialog server's host protocol: packet records, request decoder, reply encoder and the
# character sets of the link. Portable, built in every tree; links nothing of the engine.
file(GLOB PK_WIRE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/server/wire/*.cpp)
add_library(fhwire STATIC ${PK_WIRE_SOURCES})
target_include_directories(fhwire PUBLIC ${CMAKE_SOURCE_DIR})
pk_warnings(fhwire)
pk_unity(fhwire)
