# The dialog server's host protocol: packet records, request decoder, reply encoder and the
# character sets of the link. Portable, built in every tree; links nothing of the engine.
add_library(fhwire STATIC ${CMAKE_SOURCE_DIR}/server/convrt.cpp ${CMAKE_SOURCE_DIR}/server/bind.cpp)
target_include_directories(fhwire PUBLIC ${CMAKE_SOURCE_DIR})
pk_warnings(fhwire)
