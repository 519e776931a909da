# Reflection: runs the code generator (TalmerHeaderTool.py) over a module's headers at build
# time. Every header gets <Name>.generated.h in the target's generated include directory and its
# own registration unit, Units/<Name>.gen.cpp, which includes only that header; the module gets
# a small unit, <Module>.gen.cpp, that references all of them. The generator rewrites only files
# whose content changed, so editing one header recompiles only what includes it.
#
# Static libraries drop object files nobody references, and a registration unit is only
# referenced by the types it registers. Each reflected library therefore tells every program
# that links it to pull in the symbol TalmerReflectionLink_<Module> (defined by the module's
# unit, which pulls in every header's unit), so all its classes are registered even when a
# program finds them only by name.

set(TALMER_HEADER_TOOL ${CMAKE_CURRENT_LIST_DIR}/TalmerHeaderTool.py CACHE INTERNAL "")

function(_talmer_reflect_impl TARGET MODULE VISIBILITY)
	cmake_parse_arguments(ARG "" "PACKAGE" "" ${ARGN})
	set(_headers ${ARG_UNPARSED_ARGUMENTS})
	if(NOT ARG_PACKAGE)
		set(ARG_PACKAGE /Script/${MODULE})
	endif()
	set(_gen_dir ${CMAKE_BINARY_DIR}/Generated/${TARGET})
	set(_inc_dir ${_gen_dir}/Inc)
	set(_cpp ${_gen_dir}/${MODULE}.gen.cpp)
	set(_units_dir ${_gen_dir}/Units)
	set(_list ${_gen_dir}/Headers.txt)
	file(MAKE_DIRECTORY ${_inc_dir})

	set(_outputs ${_cpp})
	set(_units "")
	set(_seen "")
	set(_inputs "")
	foreach(_h ${_headers})
		get_filename_component(_abs ${_h} ABSOLUTE)
		get_filename_component(_base ${_abs} NAME_WE)
		if(_base IN_LIST _seen)
			message(WARNING "${TARGET}: ${_abs} is not reflected, another header is also named ${_base}.h")
			continue()
		endif()
		list(APPEND _seen ${_base})
		list(APPEND _inputs ${_abs})
		list(APPEND _outputs ${_inc_dir}/${_base}.generated.h ${_units_dir}/${_base}.gen.cpp)
		list(APPEND _units ${_units_dir}/${_base}.gen.cpp)
	endforeach()
	string(JOIN "\n" _content ${_inputs})
	file(CONFIGURE OUTPUT ${_list} CONTENT "${_content}\n" @ONLY)

	add_custom_command(
		OUTPUT ${_outputs}
		COMMAND Python3::Interpreter ${TALMER_HEADER_TOOL}
			--module ${MODULE} --package ${ARG_PACKAGE}
			--include-dir ${_inc_dir} --cpp ${_cpp} --units-dir ${_units_dir} --headers ${_list}
		DEPENDS ${_inputs} ${TALMER_HEADER_TOOL} ${_list}
		COMMENT "Reflecting ${TARGET}"
		VERBATIM)
	# The generator reads headers only, yet as a step of TARGET it would wait for every library
	# TARGET links, and every object of TARGET waits for it: a header edit would hold a test
	# program's compiles until the plugin is archived. Ninja gives a command that several targets
	# share only the dependencies they have in common, so this target, which has none, frees it.
	add_custom_target(${TARGET}_Reflect DEPENDS ${_outputs})
	target_sources(${TARGET} PRIVATE ${_cpp} ${_units})
	target_include_directories(${TARGET} ${VISIBILITY} ${_inc_dir})
endfunction()

# Called by talmer_module() for every engine module. Core sits below the object system and
# cannot hold reflected types.
function(talmer_reflect TARGET MODULE_DIR)
	if("${TARGET}" STREQUAL "Core")
		return()
	endif()
	_talmer_reflect_impl(${TARGET} ${TARGET} PUBLIC ${ARGN})
	get_target_property(_type ${TARGET} TYPE)
	if(_type STREQUAL "STATIC_LIBRARY")
		target_link_options(${TARGET} INTERFACE "LINKER:--undefined=TalmerReflectionLink_${TARGET}")
	endif()
endfunction()

# For programs (tests, tools) with reflected headers of their own:
#   talmer_reflect_sources(<target> [PACKAGE /Script/<Name>] <headers>...)
# The types land in the package /Script/<target>, or in PACKAGE when given (a fuzzer built from
# a test's headers keeps the test's package, so the records that test writes name its classes).
function(talmer_reflect_sources TARGET)
	_talmer_reflect_impl(${TARGET} ${TARGET} PRIVATE ${ARGN})
endfunction()
