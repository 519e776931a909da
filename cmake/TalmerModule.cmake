# talmer_module(<Name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
#
# One static library per engine module: <dir>/Public is the include root games see,
# <dir>/Private holds the implementation. Reflected headers of the module are run
# through the code generator (see talmer_reflect) so that UCLASS and friends work.
function(talmer_module NAME)
	cmake_parse_arguments(ARG "" "DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
	if(NOT ARG_DIR)
		set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${NAME})
	endif()
	file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${ARG_DIR}/Private/*.cpp)
	file(GLOB_RECURSE _hdrs CONFIGURE_DEPENDS ${ARG_DIR}/Public/*.h ${ARG_DIR}/Private/*.h)
	add_library(${NAME} STATIC ${_srcs} ${_hdrs})
	target_include_directories(${NAME} PUBLIC ${ARG_DIR}/Public PRIVATE ${ARG_DIR}/Private)
	target_link_libraries(${NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
	# Everything links statically, so the engine's export markers (ENGINE_API, TALMER_API...) are empty.
	string(TOUPPER ${NAME} _upper)
	target_compile_definitions(${NAME} PUBLIC ${_upper}_API=)
	talmer_reflect(${NAME} ${ARG_DIR} ${_hdrs})
endfunction()

# talmer_test(<Name> SOURCES... LIBS...): one GoogleTest program, each test its own CTest
# case (and process), so process-wide state cannot leak between tests.
function(talmer_test NAME)
	cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
	add_executable(${NAME} ${ARG_SOURCES})
	target_link_libraries(${NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
	# The code under test keeps the build's optimisation; the test bodies themselves gain little
	# from it, and optimising them is most of the cost of rebuilding a test after a header edit.
	target_compile_options(${NAME} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
	# Every paint drawn again from what a widget kept is also painted anew and compared, so a
	# change that reaches no invalidation fails the test that makes it.
	gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ENVIRONMENT TALMER_CHECK_KEPT_PAINT=1)
endfunction()
