#!/usr/bin/env python3
"""Reflection code generator.

Reads C++ headers that use the reflection markers (UCLASS, USTRUCT, UENUM, UINTERFACE,
UPROPERTY, UFUNCTION, GENERATED_BODY) and writes, for every header, <Name>.generated.h with the
bodies GENERATED_BODY() expands to, and <Name>.gen.cpp that builds its classes, structs and
enums; the module gets one small unit that keeps all of those in a program. One unit per header
keeps a header edit from recompiling the registration of every other header. Types are left to
the compiler: the registration names members (&UFoo::Bar) and templates pick the property kind
from the member's type and a function's call entry from its signature.

The parser only understands the markers the way this code base writes them: one declaration
after each marker, classes and structs at namespace scope, no preprocessor tricks inside
reflected declarations.
"""

import argparse
import os
import re
import sys


class GeneratorError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: error: {message}")


# --------------------------------------------------------------------------------------------
# Text clean-up


def strip_comments(text):
    """Blanks out comments (keeping line breaks) so markers in comments are ignored."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == '/' and i + 1 < n and text[i + 1] == '/':
            while i < n and text[i] != '\n':
                out.append(' ')
                i += 1
        elif c == '/' and i + 1 < n and text[i + 1] == '*':
            out.append('  ')
            i += 2
            while i < n and not (text[i] == '*' and i + 1 < n and text[i + 1] == '/'):
                out.append('\n' if text[i] == '\n' else ' ')
                i += 1
            out.append('  ')
            i += 2
        elif c == '"' or c == "'":
            # Raw strings are not used in reflected declarations; plain literals are copied.
            quote = c
            out.append(c)
            i += 1
            while i < n and text[i] != quote:
                if text[i] == '\\' and i + 1 < n:
                    out.append(text[i])
                    i += 1
                if text[i] == '\n':
                    break
                out.append(text[i])
                i += 1
            if i < n:
                out.append(text[i])
                i += 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def blank_preprocessor_lines(text):
    lines = text.split('\n')
    result = []
    continuing = False
    for line in lines:
        stripped = line.lstrip()
        if continuing or stripped.startswith('#'):
            continuing = line.rstrip().endswith('\\')
            result.append('')
        else:
            result.append(line)
    return '\n'.join(result)


def line_of(text, pos):
    return text.count('\n', 0, pos) + 1


def match_paren(text, pos, open_char='(', close_char=')'):
    """Given text[pos] == open_char, returns the index of the matching close_char."""
    depth = 0
    i = pos
    n = len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            quote = c
            i += 1
            while i < n and text[i] != quote:
                if text[i] == '\\':
                    i += 1
                i += 1
        elif c == open_char:
            depth += 1
        elif c == close_char:
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return -1


def split_top_level(text, sep=','):
    parts = []
    depth = 0
    current = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == '"' or c == "'":
            quote = c
            current.append(c)
            i += 1
            while i < len(text) and text[i] != quote:
                if text[i] == '\\':
                    current.append(text[i])
                    i += 1
                current.append(text[i])
                i += 1
            if i < len(text):
                current.append(text[i])
        elif c in '([{<':
            depth += 1
            current.append(c)
        elif c in ')]}>':
            depth -= 1
            current.append(c)
        elif c == sep and depth == 0:
            parts.append(''.join(current))
            current = []
        else:
            current.append(c)
        i += 1
    tail = ''.join(current)
    if tail.strip():
        parts.append(tail)
    return [p.strip() for p in parts if p.strip()]


# --------------------------------------------------------------------------------------------
# Specifiers: Foo, Foo=Bar, Foo="Bar", meta=(A=1, B="x")


def unquote(value):
    value = value.strip()
    if len(value) >= 2 and value[0] == '"' and value[-1] == '"':
        return value[1:-1]
    return value


def parse_specifiers(text):
    specifiers = []  # (key lowercased, original key, value or None)
    meta = []
    for part in split_top_level(text):
        if '=' in part:
            key, value = part.split('=', 1)
            key = key.strip()
            value = value.strip()
        else:
            key, value = part.strip(), None
        lower = key.lower()
        if lower in ('meta', 'metadata') and value is not None:
            inner = value.strip()
            if inner.startswith('(') and inner.endswith(')'):
                inner = inner[1:-1]
            for item in split_top_level(inner):
                if '=' in item:
                    mk, mv = item.split('=', 1)
                    meta.append((mk.strip(), unquote(mv)))
                else:
                    meta.append((item.strip(), ''))
        else:
            specifiers.append((lower, key, unquote(value) if value is not None else None))
    return specifiers, meta


def cpp_string(value):
    escaped = value.replace('\\', '\\\\').replace('"', '\\"')
    return f'TEXT("{escaped}")'


def meta_list(meta):
    if not meta:
        return '{}'
    return '{' + ', '.join('{' + cpp_string(k) + ', ' + cpp_string(v) + '}' for k, v in meta) + '}'


PROPERTY_FLAGS = {
    'editanywhere': ['CPF_Edit'],
    'editdefaultsonly': ['CPF_Edit', 'CPF_DisableEditOnInstance'],
    'editinstanceonly': ['CPF_Edit', 'CPF_DisableEditOnTemplate'],
    'visibleanywhere': ['CPF_Edit', 'CPF_EditConst'],
    'visibledefaultsonly': ['CPF_Edit', 'CPF_EditConst', 'CPF_DisableEditOnInstance'],
    'visibleinstanceonly': ['CPF_Edit', 'CPF_EditConst', 'CPF_DisableEditOnTemplate'],
    'blueprintreadwrite': ['CPF_BlueprintVisible'],
    'blueprintreadonly': ['CPF_BlueprintVisible', 'CPF_BlueprintReadOnly'],
    'blueprintassignable': ['CPF_BlueprintAssignable'],
    'blueprintcallable': ['CPF_BlueprintCallable'],
    'blueprintauthorityonly': ['CPF_BlueprintAuthorityOnly'],
    'config': ['CPF_Config'],
    'globalconfig': ['CPF_Config', 'CPF_GlobalConfig'],
    'savegame': ['CPF_SaveGame'],
    'transient': ['CPF_Transient'],
    'duplicatetransient': ['CPF_DuplicateTransient'],
    'textexporttransient': ['CPF_TextExportTransient'],
    'nonpieduplicatetransient': ['CPF_NonPIEDuplicateTransient'],
    'replicated': ['CPF_Net'],
    'replicatedusing': ['CPF_Net', 'CPF_RepNotify'],
    'notreplicated': ['CPF_RepSkip'],
    'instanced': ['CPF_InstancedReference', 'CPF_ExportObject', 'CPF_PersistentInstance'],
    'export': ['CPF_ExportObject'],
    'editfixedsize': ['CPF_EditFixedSize'],
    'noclear': ['CPF_NoClear'],
    'interp': ['CPF_Edit', 'CPF_BlueprintVisible', 'CPF_Interp'],
    'nontransactional': ['CPF_NonTransactional'],
    'assetregistrysearchable': ['CPF_AssetRegistrySearchable'],
    'simpledisplay': ['CPF_SimpleDisplay'],
    'advanceddisplay': ['CPF_AdvancedDisplay'],
    'skipserialization': ['CPF_SkipSerialization'],
}

FUNCTION_FLAGS = {
    'blueprintcallable': ['FUNC_BlueprintCallable'],
    'blueprintpure': ['FUNC_BlueprintCallable', 'FUNC_BlueprintPure'],
    'blueprintnativeevent': ['FUNC_BlueprintEvent', 'FUNC_Event', 'FUNC_Native'],
    'blueprintimplementableevent': ['FUNC_BlueprintEvent', 'FUNC_Event'],
    'exec': ['FUNC_Exec'],
    'server': ['FUNC_Net', 'FUNC_NetServer'],
    'client': ['FUNC_Net', 'FUNC_NetClient'],
    'netmulticast': ['FUNC_Net', 'FUNC_NetMulticast'],
    'reliable': ['FUNC_NetReliable'],
    'unreliable': [],
    'withvalidation': ['FUNC_NetValidate'],
    'blueprintauthorityonly': ['FUNC_BlueprintAuthorityOnly'],
    'blueprintcosmetic': ['FUNC_BlueprintCosmetic'],
}

CLASS_FLAGS = {
    'abstract': 'CLASS_Abstract',
    'config': 'CLASS_Config',
    'defaultconfig': 'CLASS_DefaultConfig',
    'globaluserconfig': 'CLASS_GlobalUserConfig',
    'projectuserconfig': 'CLASS_ProjectUserConfig',
    'perobjectconfig': 'CLASS_PerObjectConfig',
    'transient': 'CLASS_Transient',
    'editinlinenew': 'CLASS_EditInlineNew',
    'defaulttoinstanced': 'CLASS_DefaultToInstanced',
    'notplaceable': 'CLASS_NotPlaceable',
    'const': 'CLASS_Const',
    'minimalapi': 'CLASS_MinimalAPI',
    'deprecated': 'CLASS_Deprecated',
    'collapsecategories': 'CLASS_CollapseCategories',
    'configdonotcheckdefaults': 'CLASS_ConfigDoNotCheckDefaults',
}


def flags_expr(enum_type, flags):
    unique = []
    for f in flags:
        if f not in unique:
            unique.append(f)
    if not unique:
        return {'EPropertyFlags': 'CPF_None', 'EFunctionFlags': 'FUNC_None', 'EClassFlags': 'CLASS_None'}[enum_type]
    return f'({enum_type})(' + ' | '.join(unique) + ')'


# --------------------------------------------------------------------------------------------
# Declarations


class Property:
    def __init__(self, name, flags, meta, rep_notify, line):
        self.name = name
        self.flags = flags
        self.meta = meta
        self.rep_notify = rep_notify
        self.line = line


class Param:
    def __init__(self, type_text, name):
        self.type_text = type_text
        self.name = name


class Function:
    def __init__(self, name, return_type, params, is_const, specifiers, meta, flags, line, is_virtual, is_static=False):
        self.name = name
        self.is_static = is_static
        self.return_type = return_type
        self.params = params
        self.is_const = is_const
        self.specifiers = specifiers
        self.meta = meta
        self.flags = flags
        self.line = line
        self.is_virtual = is_virtual

    @property
    def is_native_event(self):
        return 'FUNC_BlueprintEvent' in self.flags and 'FUNC_Native' in self.flags

    @property
    def is_net(self):
        return 'FUNC_Net' in self.flags

    @property
    def has_validation(self):
        return 'FUNC_NetValidate' in self.flags

    @property
    def is_implementable_event(self):
        return 'FUNC_BlueprintEvent' in self.flags and 'FUNC_Native' not in self.flags

    def param_decl(self):
        return ', '.join(f'{p.type_text} {p.name}' for p in self.params)

    def param_types(self):
        return ', '.join(p.type_text for p in self.params)

    def arg_names(self):
        return ', '.join(p.name for p in self.params)


class ReflectedType:
    def __init__(self, kind, cpp_name, line):
        self.kind = kind  # 'class', 'struct', 'interface_u', 'interface_i'
        self.cpp_name = cpp_name
        self.line = line
        self.bases = []
        self.specifiers = []
        self.meta = []
        self.body_line = None
        self.properties = []
        self.functions = []
        self.declared_members = set()
        # How often each name is followed by '(' in the body: more than once may be an overload,
        # which a plain &UFoo::Bar could not name.
        self.member_mentions = {}
        # GENERATED_UCLASS_BODY: declares the FObjectInitializer constructor and leaves the
        # class body public, as the older engine macro did.
        self.legacy_body = False


class ReflectedEnum:
    def __init__(self, cpp_name, form, underlying, line):
        self.cpp_name = cpp_name
        self.form = form  # 'EnumClass', 'Namespaced', 'Regular'
        self.underlying = underlying
        self.line = line
        self.entries = []  # (name, meta)
        self.meta = []


IDENT = r'[A-Za-z_]\w*'
API_MACRO = re.compile(r'\b[A-Z0-9_]+_API\b')


def object_name(cpp_name, kind):
    if kind in ('class', 'interface_u', 'struct') and len(cpp_name) > 1 and cpp_name[0] in 'UAFI' and cpp_name[1].isupper():
        return cpp_name[1:]
    return cpp_name


def parse_variable_name(decl, path, line):
    """Name of the member declared by 'Type Name [= init] [{init}]' (no trailing ';')."""
    text = decl.strip()
    # Brace initialiser at the end: Type Name{...}
    if text.endswith('}'):
        depth = 0
        for i in range(len(text) - 1, -1, -1):
            if text[i] == '}':
                depth += 1
            elif text[i] == '{':
                depth -= 1
                if depth == 0:
                    text = text[:i].strip()
                    break
    parts = split_top_level(text, '=')
    if parts:
        text = parts[0]
    if re.search(r':\s*\d+\s*$', text):
        raise GeneratorError(path, line, 'bit-field properties are not supported; declare a plain bool')
    if re.search(r'\[[^\]]*\]\s*$', text):
        raise GeneratorError(path, line, 'fixed-size array properties are not supported; use TArray')
    m = re.search(r'(' + IDENT + r')\s*$', text)
    if not m:
        raise GeneratorError(path, line, f'cannot find the member name in "{decl.strip()}"')
    return m.group(1), text[:m.start()].strip()


def parse_params(text, path, line):
    params = []
    for index, raw in enumerate(split_top_level(text)):
        raw = re.sub(r'\bUPARAM\s*\([^)]*\)', '', raw).strip()
        if raw == 'void':
            continue
        pieces = split_top_level(raw, '=')
        decl = pieces[0].strip() if pieces else raw
        m = re.search(r'(' + IDENT + r')\s*$', decl)
        type_text = decl[:m.start()].strip() if m else ''
        if not m or not type_text or type_text.endswith('::') or type_text in ('const', 'unsigned', 'signed'):
            params.append(Param(decl, f'Arg{index}'))
        else:
            params.append(Param(type_text, m.group(1)))
    return params


def parse_function(decl, specifiers, meta, path, line):
    text = ' '.join(decl.split())
    m = re.match(r'^(?P<pre>.*?)\b(?P<name>' + IDENT + r')\s*\((?P<rest>.*)$', text)
    if not m:
        raise GeneratorError(path, line, f'cannot parse function declaration "{text}"')
    open_pos = text.index('(', m.start('name'))
    close_pos = match_paren(text, open_pos)
    if close_pos < 0:
        raise GeneratorError(path, line, f'unbalanced parentheses in "{text}"')
    params_text = text[open_pos + 1:close_pos]
    post = text[close_pos + 1:]
    pre = m.group('pre')
    is_virtual = bool(re.search(r'\bvirtual\b', pre))
    is_static = bool(re.search(r'\bstatic\b', pre))
    pre = re.sub(r'\b(virtual|static|inline|FORCEINLINE|FORCENOINLINE|explicit)\b', '', pre)
    pre = API_MACRO.sub('', pre).strip()
    is_const = bool(re.search(r'\bconst\b', post))
    flags = []
    for lower, key, value in specifiers:
        flags.extend(FUNCTION_FLAGS.get(lower, []))
    if is_const:
        flags.append('FUNC_Const')
    if 'FUNC_Net' in flags:
        kinds = [f for f in ('FUNC_NetServer', 'FUNC_NetClient', 'FUNC_NetMulticast') if f in flags]
        if len(kinds) != 1:
            raise GeneratorError(path, line, 'a remote function is exactly one of Server, Client or NetMulticast')
        if (pre or 'void') != 'void':
            raise GeneratorError(path, line, 'a remote function returns void')
        if is_static or is_const:
            raise GeneratorError(path, line, 'a remote function is a non-const member function')
    elif 'FUNC_NetValidate' in flags:
        raise GeneratorError(path, line, 'WithValidation needs Server, Client or NetMulticast')
    return Function(m.group('name'), pre or 'void', parse_params(params_text, path, line), is_const, specifiers, meta, flags, line, is_virtual, is_static)


def declaration_end(text, pos):
    """End of the declaration starting at pos: the first top-level ';' (or the end of an inline
    function body). Returns (declaration text, index after it)."""
    depth_paren = 0
    i = pos
    n = len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            quote = c
            i += 1
            while i < n and text[i] != quote:
                if text[i] == '\\':
                    i += 1
                i += 1
        elif c == '(':
            depth_paren += 1
        elif c == ')':
            depth_paren -= 1
        elif c == '{' and depth_paren == 0:
            # Either a brace initialiser (followed by ';') or a function body.
            close = match_paren(text, i, '{', '}')
            if close < 0:
                return text[pos:], n
            after = close + 1
            while after < n and text[after] in ' \t\r\n':
                after += 1
            if after < n and text[after] == ';':
                return text[pos:close + 1], after + 1
            if ')' in text[pos:i]:
                return text[pos:i], close + 1
            return text[pos:close + 1], close + 1
        elif c == ';' and depth_paren == 0:
            return text[pos:i], i + 1
        i += 1
    return text[pos:], n


MARKER = re.compile(r'\b(UCLASS|USTRUCT|UENUM|UINTERFACE|UPROPERTY|UFUNCTION|GENERATED_BODY|GENERATED_UCLASS_BODY|GENERATED_USTRUCT_BODY|GENERATED_IINTERFACE_BODY|GENERATED_UINTERFACE_BODY)\s*\(')


class HeaderParser:
    def __init__(self, path, text):
        self.path = path
        self.text = blank_preprocessor_lines(strip_comments(text))
        self.types = []
        self.enums = []

    def error(self, pos, message):
        return GeneratorError(self.path, line_of(self.text, pos), message)

    def parse(self):
        text = self.text
        pos = 0
        while True:
            m = MARKER.search(text, pos)
            if not m:
                break
            marker = m.group(1)
            open_pos = m.end() - 1
            close = match_paren(text, open_pos)
            if close < 0:
                raise self.error(m.start(), f'unbalanced parentheses after {marker}')
            args = text[open_pos + 1:close]
            if marker in ('UCLASS', 'USTRUCT', 'UINTERFACE'):
                pos = self.parse_type(marker, args, close + 1, m.start())
            elif marker == 'UENUM':
                pos = self.parse_enum(args, close + 1, m.start())
            else:
                raise self.error(m.start(), f'{marker} outside of a reflected class or struct')
        return self

    def parse_type(self, marker, args, pos, marker_pos):
        text = self.text
        head = re.compile(r'\s*(class|struct)\s+(?:' + IDENT + r'_API\s+)?(' + IDENT + r')\s*(?:final\s*)?(?::([^{]*))?\{')
        m = head.match(text, pos)
        if not m:
            raise self.error(marker_pos, f'{marker} must be followed by a class or struct definition')
        cpp_name = m.group(2)
        if marker == 'UCLASS':
            kind = 'class'
        elif marker == 'USTRUCT':
            kind = 'struct'
        else:
            kind = 'interface_u'
        t = ReflectedType(kind, cpp_name, line_of(text, marker_pos))
        t.specifiers, t.meta = parse_specifiers(args)
        if m.group(3):
            for base in split_top_level(m.group(3)):
                base = re.sub(r'\b(public|protected|private|virtual)\b', '', base).strip()
                if base:
                    t.bases.append(base)
        if kind in ('class', 'interface_u') and not t.bases:
            raise self.error(marker_pos, f'{cpp_name} must derive from a UObject class')
        body_open = m.end() - 1
        body_close = match_paren(text, body_open, '{', '}')
        if body_close < 0:
            raise self.error(marker_pos, f'unterminated body of {cpp_name}')
        self.parse_body(t, body_open + 1, body_close)
        if t.body_line is None:
            raise self.error(marker_pos, f'{cpp_name} has no GENERATED_BODY()')
        self.types.append(t)
        return body_close + 1

    def parse_body(self, t, start, end):
        text = self.text
        body = text[start:end]
        for dm in re.finditer(r'\b(' + IDENT + r')\s*\(', body):
            t.declared_members.add(dm.group(1))
            t.member_mentions[dm.group(1)] = t.member_mentions.get(dm.group(1), 0) + 1
        pos = start
        while True:
            m = MARKER.search(text, pos, end)
            if not m:
                break
            marker = m.group(1)
            open_pos = m.end() - 1
            close = match_paren(text, open_pos)
            args = text[open_pos + 1:close]
            line = line_of(text, m.start())
            if marker.startswith('GENERATED_'):
                t.body_line = line
                t.legacy_body = marker in ('GENERATED_UCLASS_BODY', 'GENERATED_UINTERFACE_BODY')
                pos = close + 1
            elif marker == 'UPROPERTY':
                decl, after = declaration_end(text, close + 1)
                specifiers, meta = parse_specifiers(args)
                name, _ = parse_variable_name(decl, self.path, line)
                flags = []
                rep_notify = None
                for lower, key, value in specifiers:
                    flags.extend(PROPERTY_FLAGS.get(lower, []))
                    if lower == 'replicatedusing':
                        rep_notify = value
                    if lower == 'category' and value is not None:
                        meta.append(('Category', value))
                t.properties.append(Property(name, flags, meta, rep_notify, line))
                pos = after
            elif marker == 'UFUNCTION':
                decl, after = declaration_end(text, close + 1)
                specifiers, meta = parse_specifiers(args)
                t.functions.append(parse_function(decl, specifiers, meta, self.path, line))
                pos = after
            else:
                raise self.error(m.start(), f'{marker} inside the body of {t.cpp_name}')

    def parse_enum(self, args, pos, marker_pos):
        text = self.text
        specifiers, meta = parse_specifiers(args)
        ns = re.compile(r'\s*namespace\s+(' + IDENT + r')\s*\{\s*enum\s+(' + IDENT + r')\s*(?::\s*([\w:\s]+?))?\s*\{')
        en = re.compile(r'\s*enum\s+(class\s+|struct\s+)?(' + IDENT + r')\s*(?::\s*([\w:\s]+?))?\s*\{')
        m = ns.match(text, pos)
        if m:
            cpp_name = m.group(1)
            form = 'Namespaced'
            underlying = m.group(3)
            inner = m.group(2)
        else:
            m = en.match(text, pos)
            if not m:
                raise self.error(marker_pos, 'UENUM must be followed by an enum definition')
            cpp_name = m.group(2)
            form = 'EnumClass' if m.group(1) else 'Regular'
            underlying = m.group(3)
            inner = None
        e = ReflectedEnum(cpp_name, form, underlying.strip() if underlying else None, line_of(text, marker_pos))
        e.inner = inner
        e.meta = meta
        body_open = m.end() - 1
        body_close = match_paren(text, body_open, '{', '}')
        if body_close < 0:
            raise self.error(marker_pos, f'unterminated enum {cpp_name}')
        for entry in split_top_level(text[body_open + 1:body_close]):
            entry_meta = []
            um = re.search(r'\bUMETA\s*\(', entry)
            if um:
                close = match_paren(entry, um.end() - 1)
                flags, entry_meta = parse_specifiers(entry[um.end():close])
                for lower, key, value in flags:
                    entry_meta.append((key, value if value is not None else ''))
                entry = entry[:um.start()] + entry[close + 1:]
            nm = re.match(r'\s*(' + IDENT + r')', entry)
            if nm:
                e.entries.append((nm.group(1), entry_meta))
        self.enums.append(e)
        return body_close + 1


# --------------------------------------------------------------------------------------------
# Output


def file_id(module, header_path):
    base = os.path.basename(header_path)
    return 'FID_' + re.sub(r'\W', '_', module) + '_' + re.sub(r'\W', '_', base)


def event_override_signature(fn):
    types = fn.param_types()
    return f'{fn.return_type}(UObject*' + (', ' + types if types else '') + ')'


def macro_lines(lines):
    return ' \\\n'.join(lines)


def interface_native_name(t):
    """UFooInterface -> IFooInterface."""
    return 'I' + t.cpp_name[1:]


def generate_header(module, package, header_path, parsed):
    fid = file_id(module, header_path)
    out = []
    out.append(f'// Generated from {os.path.basename(header_path)} by the reflection generator. Do not edit.')
    out.append('#pragma once')
    out.append('')
    out.append('#include "UObject/ObjectMacros.h"')
    out.append('')
    out.append('#ifdef CURRENT_FILE_ID')
    out.append('#undef CURRENT_FILE_ID')
    out.append('#endif')
    out.append(f'#define CURRENT_FILE_ID {fid}')
    out.append('')
    interface_pairs = {}
    for t in parsed.types:
        if t.kind == 'interface_u':
            interface_pairs[interface_native_name(t)] = t
    for t in parsed.types:
        lines = [f'#define {fid}_{t.body_line}_GENERATED_BODY']
        if t.kind == 'struct':
            lines.append('public:')
            lines.append('\tstatic class UScriptStruct* StaticStruct();')
            if t.bases:
                lines.append(f'\ttypedef {t.bases[0]} Super;')
            lines.append(f'\tfriend struct Z_Reflect_{t.cpp_name};')
        elif t.kind in ('class', 'interface_u'):
            lines.append('public:')
            lines.append(f'\ttypedef {t.bases[0]} Super;')
            lines.append(f'\ttypedef {t.cpp_name} ThisClass;')
            lines.append('\tstatic UClass* StaticClass();')
            lines.append(f'\tstatic const TCHAR* StaticPackage() {{ return TEXT("{package}"); }}')
            lines.append(f'\tfriend struct Z_Reflect_{t.cpp_name};')
            for fn in t.functions:
                if (fn.is_native_event or fn.is_net) and (fn.name + '_Implementation') not in t.declared_members:
                    const = ' const' if fn.is_const else ''
                    lines.append(f'\tvirtual {fn.return_type} {fn.name}_Implementation({fn.param_decl()}){const};')
                if fn.is_net and fn.has_validation and (fn.name + '_Validate') not in t.declared_members:
                    lines.append(f'\tvirtual bool {fn.name}_Validate({fn.param_decl()});')
            if t.legacy_body:
                lines.append(f'\t{t.cpp_name}(const FObjectInitializer& ObjectInitializer);')
            else:
                lines.append('private:')
        out.append(macro_lines(lines))
        out.append('')
    # Native sides of interfaces: a GENERATED_BODY inside class IFoo, found by the parser as a
    # separate declaration below.
    for native in parsed.native_interfaces:
        lines = [f'#define {fid}_{native.body_line}_GENERATED_BODY']
        u_name = 'U' + native.cpp_name[1:]
        lines.append('public:')
        lines.append(f'\ttypedef {u_name} UClassType;')
        lines.append(f'\ttypedef {native.cpp_name} ThisClass;')
        lines.append(f'\tstatic UClass* StaticClass() {{ return {u_name}::StaticClass(); }}')
        lines.append(f'\tvirtual ~{native.cpp_name}() = default;')
        for fn in native.functions:
            const = ' const' if fn.is_const else ''
            params = fn.param_decl()
            lines.append(f'\tstatic {fn.return_type} Execute_{fn.name}(const UObject* O' + (', ' + params if params else '') + ');')
            if fn.is_native_event and (fn.name + '_Implementation') not in native.declared_members:
                body = '{}' if fn.return_type == 'void' else f'{{ return {fn.return_type}(); }}'
                lines.append(f'\tvirtual {fn.return_type} {fn.name}_Implementation({params}){const} {body}')
        lines.append('private:')
        out.append(macro_lines(lines))
        out.append('')
    return '\n'.join(out) + '\n'


def generate_event_thunk(owner, fn, is_interface):
    const = ' const' if fn.is_const else ''
    params = fn.param_decl()
    args = fn.arg_names()
    sig = event_override_signature(fn)
    ret = fn.return_type
    returns = ret != 'void'
    lines = []
    obj = 'O' if is_interface else 'this'
    if is_interface:
        lines.append(f'{ret} {owner}::Execute_{fn.name}(const UObject* O' + (', ' + params if params else '') + ')')
    else:
        lines.append(f'{ret} {owner}::{fn.name}({params}){const}')
    lines.append('{')
    if is_interface:
        lines.append('\tif (O == nullptr)')
        lines.append('\t{')
        lines.append(f'\t\treturn{" " + ret + "()" if returns else ""};')
        lines.append('\t}')
    # The name is made once: native events run in every frame's hot paths.
    lines.append(f'\tstatic const FName OverrideName(TEXT("{fn.name}"));')
    lines.append(f'\tif (const TFunction<{sig}>* Override = TalmerFindScriptOverride<{sig}>({obj}, OverrideName))')
    lines.append('\t{')
    call_args = f'const_cast<UObject*>(static_cast<const UObject*>({obj}))' + (', ' + args if args else '')
    if returns:
        lines.append(f'\t\treturn (*Override)({call_args});')
    else:
        lines.append(f'\t\t(*Override)({call_args});')
        lines.append('\t\treturn;')
    lines.append('\t}')
    if fn.is_native_event:
        if is_interface:
            lines.append(f'\tif (const {owner}* Native = dynamic_cast<const {owner}*>(O))')
            lines.append('\t{')
            lines.append(f'\t\t{"return " if returns else ""}const_cast<{owner}*>(Native)->{fn.name}_Implementation({args});')
            if not returns:
                lines.append('\t\treturn;')
            lines.append('\t}')
        else:
            lines.append(f'\t{"return " if returns else ""}const_cast<{owner}*>(this)->{fn.name}_Implementation({args});')
            if not returns:
                lines.append('\treturn;')
    if returns and not (fn.is_native_event and not is_interface):
        lines.append(f'\treturn {ret}();')
    lines.append('}')
    if is_interface:
        lines.append(f'{ret} {owner}::{fn.name}({params}){const}')
        lines.append('{')
        lines.append(f'\t{"return " if returns else ""}Execute_{fn.name}(dynamic_cast<const UObject*>(this)' + (', ' + args if args else '') + ');')
        lines.append('}')
    return '\n'.join(lines)


def generate_net_thunk(owner, fn):
    """The body of a remote function: asks the object where the call runs, hands the remote part
    to the object's remote-call seam and runs the local part through _Validate (when declared)
    and _Implementation. A call that arrives from a peer is invoked through this same body."""
    params = fn.param_decl()
    args = fn.arg_names()
    addresses = ', '.join(f'const_cast<void*>(static_cast<const void*>(&{p.name}))' for p in fn.params)
    lines = []
    lines.append(f'void {owner}::{fn.name}({params})')
    lines.append('{')
    lines.append(f'\tUFunction* Function = GetClass()->FindFunctionByName(FName(TEXT("{fn.name}")));')
    lines.append(f'\tvoid* Args[] = {{{addresses + ", " if addresses else ""}nullptr}};')
    lines.append('\tconst int32 Callspace = Function ? GetFunctionCallspace(Function, nullptr) : (int32)FunctionCallspace::Local;')
    lines.append('\tif (Callspace & FunctionCallspace::Remote)')
    lines.append('\t{')
    lines.append('\t\tCallRemoteFunction(Function, Args, nullptr, nullptr);')
    lines.append('\t}')
    lines.append('\tif (Callspace & FunctionCallspace::Local)')
    lines.append('\t{')
    if fn.has_validation:
        lines.append(f'\t\tif (!{fn.name}_Validate({args}))')
        lines.append('\t\t{')
        lines.append(f'\t\t\tRPC_ValidateFailed(TEXT("{fn.name}_Validate"));')
        lines.append('\t\t\treturn;')
        lines.append('\t\t}')
    lines.append(f'\t\t{fn.name}_Implementation({args});')
    lines.append('\t}')
    lines.append('}')
    return '\n'.join(lines)


def function_entry(t, fn):
    """How the registration names a function so templates can build its call entry: the plain
    member pointer, or a cast to the declared signature when the name may be overloaded."""
    plain = f'&{t.cpp_name}::{fn.name}'
    if t.member_mentions.get(fn.name, 0) <= 1:
        return plain
    if fn.is_static:
        return f'static_cast<{fn.return_type} (*)({fn.param_types()})>({plain})'
    const = ' const' if fn.is_const else ''
    return f'static_cast<{fn.return_type} ({t.cpp_name}::*)({fn.param_types()}){const}>({plain})'


def unit_symbol(module, header_path):
    return 'TalmerReflectionUnit_' + file_id(module, header_path)


def has_reflection(parsed):
    return bool(parsed.types or parsed.enums or parsed.native_interfaces)


def generate_module_cpp(module, header_paths):
    """The unit a program pulls in by name (static libraries drop units nobody references); it
    references every header's unit, so all of the module's types get registered."""
    out = []
    out.append(f'// Keeps the registration units of {module} together. Generated; do not edit.')
    module_id = re.sub(r'\W', '_', module)
    for path in header_paths:
        out.append(f'extern "C" int {unit_symbol(module, path)};')
    out.append(f'extern "C" int* const TalmerReflectionUnits_{module_id}[] = {{')
    for path in header_paths:
        out.append(f'\t&{unit_symbol(module, path)},')
    out.append('\tnullptr,')
    out.append('};')
    out.append(f'extern "C" int TalmerReflectionLink_{module_id};')
    out.append(f'int TalmerReflectionLink_{module_id} = 0;')
    return '\n'.join(out) + '\n'


def generate_cpp(module, package, path, parsed):
    """The registration unit of one header."""
    out = []
    out.append(f'// Registration of the reflected types of {os.path.basename(path)}. Generated; do not edit.')
    symbol = unit_symbol(module, path)
    if not has_reflection(parsed):
        out.append(f'extern "C" int {symbol};')
        out.append(f'int {symbol} = 0;')
        return '\n'.join(out) + '\n'
    out.append('#if defined(__GNUC__)')
    out.append('#pragma GCC diagnostic ignored "-Wunused-parameter"')
    out.append('#endif')
    out.append('#include "UObject/GeneratedCppIncludes.h"')
    out.append(f'#include "{path}"')
    out.append('')
    out.append('// Referenced by the module\'s unit so this one is kept from static libraries.')
    out.append(f'extern "C" int {symbol};')
    out.append(f'int {symbol} = 0;')
    out.append('')
    for e in parsed.enums:
        scope = e.cpp_name + '::' if e.form in ('EnumClass', 'Namespaced') else ''
        cpp_type = f'{e.cpp_name}::{e.inner}' if e.form == 'Namespaced' else e.cpp_name
        out.append(f'UEnum* Z_Construct_UEnum_{e.cpp_name}()')
        out.append('{')
        out.append('\tstatic UEnum* Enum = nullptr;')
        out.append('\tif (Enum == nullptr)')
        out.append('\t{')
        out.append(f'\t\tFEnumBuilder B(Enum, TEXT("{package}"), TEXT("{e.cpp_name}"), TalmerTypeName<{cpp_type}>(), UEnum::ECppForm::{e.form});')
        for name, meta in e.entries:
            full = (e.cpp_name + '::' + name) if scope else name
            out.append(f'\t\tB.Enumerator(TEXT("{full}"), (int64){scope}{name}, {meta_list(meta)});')
        if e.meta:
            out.append(f'\t\tB.Meta({meta_list(e.meta)});')
        out.append('\t\tB.Finish();')
        out.append('\t}')
        out.append('\treturn Enum;')
        out.append('}')
        out.append(f'static int Z_CompiledIn_{e.cpp_name} = TalmerRegisterCompiledIn(ETalmerCompiledInKind::Enum, +[] {{ Z_Construct_UEnum_{e.cpp_name}(); }});')
        out.append('')
    for t in parsed.types:
        out.append(f'struct Z_Reflect_{t.cpp_name}')
        out.append('{')
        out.append('\tstatic void Build(FReflectionBuilder& B)')
        out.append('\t{')
        for p in t.properties:
            rep = f', {cpp_string(p.rep_notify)}' if p.rep_notify else ''
            out.append(f'\t\tB.Property(TEXT("{p.name}"), &{t.cpp_name}::{p.name}, {flags_expr("EPropertyFlags", p.flags)}, {meta_list(p.meta)}{rep});')
        for fn in t.functions:
            # Functions of classes get a call entry, so a binding by name can reach them.
            entry = f'<{function_entry(t, fn)}>' if t.kind == 'class' else ''
            kind = 'NetFunction' if fn.is_net and t.kind == 'class' else 'Function'
            out.append(f'\t\tB.{kind}{entry}(TEXT("{fn.name}"), {flags_expr("EFunctionFlags", fn.flags)}, {meta_list(fn.meta)});')
        if t.kind == 'class':
            for base in t.bases[1:]:
                if re.match(r'^I[A-Z]\w*$', base):
                    out.append(f'\t\tB.Interface(U{base[1:]}::StaticClass());')
        if t.meta:
            out.append(f'\t\tB.Meta({meta_list(t.meta)});')
        out.append('\t}')
        out.append('};')
        name = object_name(t.cpp_name, t.kind)
        if t.kind == 'struct':
            super_fn = f'&StaticStructOf<{t.bases[0]}>' if t.bases else 'nullptr'
            out.append(f'UScriptStruct* {t.cpp_name}::StaticStruct()')
            out.append('{')
            out.append('\tstatic UScriptStruct* Struct = nullptr;')
            out.append('\tif (Struct == nullptr)')
            out.append('\t{')
            out.append(f'\t\tTalmerConstructStruct<{t.cpp_name}>(Struct, TEXT("{package}"), TEXT("{name}"), {super_fn}, &Z_Reflect_{t.cpp_name}::Build);')
            out.append('\t}')
            out.append('\treturn Struct;')
            out.append('}')
            out.append(f'static int Z_CompiledIn_{t.cpp_name} = TalmerRegisterCompiledIn(ETalmerCompiledInKind::Struct, +[] {{ {t.cpp_name}::StaticStruct(); }});')
        else:
            flags = []
            config_name = 'nullptr'
            for lower, key, value in t.specifiers:
                if lower in CLASS_FLAGS:
                    flags.append(CLASS_FLAGS[lower])
                if lower == 'config' and value:
                    config_name = cpp_string(value)
            if t.kind == 'interface_u':
                flags.extend(['CLASS_Interface', 'CLASS_Abstract'])
            alt = f', {interface_native_name(t)}' if t.kind == 'interface_u' and interface_native_name(t) in parsed.native_interface_names else ''
            out.append(f'UClass* {t.cpp_name}::StaticClass()')
            out.append('{')
            out.append('\tstatic UClass* Class = nullptr;')
            out.append('\tif (Class == nullptr)')
            out.append('\t{')
            out.append(f'\t\tTalmerConstructClass<{t.cpp_name}{alt}>(Class, TEXT("{package}"), TEXT("{name}"), {flags_expr("EClassFlags", flags)}, {config_name}, &Z_Reflect_{t.cpp_name}::Build);')
            out.append('\t}')
            out.append('\treturn Class;')
            out.append('}')
            out.append(f'static int Z_CompiledIn_{t.cpp_name} = TalmerRegisterCompiledIn(ETalmerCompiledInKind::Class, +[] {{ {t.cpp_name}::StaticClass(); }});')
            for fn in t.functions:
                if fn.is_net:
                    out.append(generate_net_thunk(t.cpp_name, fn))
                elif fn.is_native_event or fn.is_implementable_event:
                    out.append(generate_event_thunk(t.cpp_name, fn, False))
        out.append('')
    for native in parsed.native_interfaces:
        for fn in native.functions:
            out.append(generate_event_thunk(native.cpp_name, fn, True))
        out.append('')
    return '\n'.join(out) + '\n'


def parse_header(path):
    with open(path, encoding='utf-8') as f:
        raw = f.read()
    if not MARKER.search(raw):
        parser = HeaderParser(path, '')
        parser.native_interfaces = []
        parser.native_interface_names = set()
        return parser
    parser = HeaderParser(path, raw)
    # Native interface bodies hold UFUNCTIONs; parse them separately and hide them from the
    # top-level scan.
    text = parser.text
    native = []
    masked = text
    head = re.compile(r'\bclass\s+(?:' + IDENT + r'_API\s+)?(I' + IDENT + r')\s*(?::([^{;]*))?\{')
    for m in head.finditer(text):
        body_open = m.end() - 1
        body_close = match_paren(text, body_open, '{', '}')
        if body_close < 0:
            continue
        segment = text[m.start():body_close + 1]
        if not re.search(r'\bGENERATED_(BODY|IINTERFACE_BODY)\s*\(', segment):
            continue
        native.append((m, body_open, body_close))
        masked = masked[:m.start()] + re.sub(r'[^\n]', ' ', segment) + masked[body_close + 1:]
    parser.text = masked
    parser.parse()
    parser.text = text
    parser.native_interfaces = []
    u_names = {t.cpp_name for t in parser.types if t.kind == 'interface_u'}
    for m, body_open, body_close in native:
        name = m.group(1)
        if 'U' + name[1:] not in u_names:
            raise parser.error(m.start(), f'{name} has a GENERATED_BODY but no UINTERFACE U{name[1:]} in this header')
        t = ReflectedType('interface_i', name, line_of(text, m.start()))
        parser.parse_body(t, body_open + 1, body_close)
        parser.native_interfaces.append(t)
    parser.native_interface_names = {t.cpp_name for t in parser.native_interfaces}
    return parser


def write_if_changed(path, content):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == content:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temp = path + '.tmp'
    with open(temp, 'w', encoding='utf-8') as f:
        f.write(content)
    os.replace(temp, path)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument('--module', required=True)
    ap.add_argument('--package', required=True)
    ap.add_argument('--include-dir', required=True, help='where <Name>.generated.h files go')
    ap.add_argument('--cpp', required=True, help='the module\'s unit to write')
    ap.add_argument('--units-dir', required=True, help='where the <Name>.gen.cpp of every header go')
    ap.add_argument('--headers', required=True, help='file listing the headers, one per line')
    args = ap.parse_args(argv)

    with open(args.headers, encoding='utf-8') as f:
        headers = [line.strip() for line in f if line.strip()]

    parsed = []
    failed = False
    for header in headers:
        try:
            p = parse_header(header)
        except GeneratorError as e:
            print(str(e), file=sys.stderr)
            failed = True
            continue
        parsed.append((header, p))
        base = os.path.splitext(os.path.basename(header))[0]
        write_if_changed(os.path.join(args.include_dir, base + '.generated.h'), generate_header(args.module, args.package, header, p))
        write_if_changed(os.path.join(args.units_dir, base + '.gen.cpp'), generate_cpp(args.module, args.package, header, p))
    if failed:
        return 1
    write_if_changed(args.cpp, generate_module_cpp(args.module, headers))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
