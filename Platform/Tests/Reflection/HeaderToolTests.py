"""Runs the reflection generator over small headers in a scratch folder."""

import importlib.util
import os
import sys
import tempfile
import unittest

TOOL = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '../../Tools/TalmerHeaderTool.py')
loader_info = importlib.util.spec_from_file_location('header_tool', TOOL)
header_tool = importlib.util.module_from_spec(loader_info)
loader_info.loader.exec_module(header_tool)

EVENTS_HEADER = '''#pragma once
#include "Events.generated.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FScoreEvent, int32, Score);

UCLASS()
class UScoreBoard : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintAssignable)
	FScoreEvent OnScored;

	UFUNCTION()
	void HandleScore(int32 Score);

	UFUNCTION()
	void Reset(int32 To);
	void Reset();

	UFUNCTION()
	static int32 Best(const FString& Board);
};
'''

PLAIN_HEADER = '''#pragma once
struct FPlain
{
	int32 Value = 0;
};
'''


class HeaderToolTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        root = self.scratch.name
        self.events = os.path.join(root, 'Events.h')
        self.plain = os.path.join(root, 'Plain.h')
        self.write(self.events, EVENTS_HEADER)
        self.write(self.plain, PLAIN_HEADER)
        self.list = os.path.join(root, 'Headers.txt')
        self.write(self.list, self.events + '\n' + self.plain + '\n')
        self.inc = os.path.join(root, 'Inc')
        self.units = os.path.join(root, 'Units')
        self.module_unit = os.path.join(root, 'Game.gen.cpp')

    def tearDown(self):
        self.scratch.cleanup()

    @staticmethod
    def write(path, text):
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)

    @staticmethod
    def read(path):
        with open(path, encoding='utf-8') as f:
            return f.read()

    def run_tool(self):
        return header_tool.main(['--module', 'Game', '--package', '/Script/Game', '--include-dir', self.inc,
                                 '--cpp', self.module_unit, '--units-dir', self.units, '--headers', self.list])

    def outputs(self):
        return [self.module_unit] + [os.path.join(self.inc, n + '.generated.h') for n in ('Events', 'Plain')] + \
            [os.path.join(self.units, n + '.gen.cpp') for n in ('Events', 'Plain')]

    def test_each_header_gets_its_own_unit_that_includes_only_it(self):
        self.assertEqual(self.run_tool(), 0)
        events = self.read(os.path.join(self.units, 'Events.gen.cpp'))
        includes = [line for line in events.splitlines() if line.startswith('#include')]
        self.assertEqual(includes, ['#include "UObject/GeneratedCppIncludes.h"', f'#include "{self.events}"'])
        # A header without reflected types costs nothing to compile.
        self.assertNotIn('#include', self.read(os.path.join(self.units, 'Plain.gen.cpp')))
        # The module unit keeps both units in a program that links the module's library.
        module = self.read(self.module_unit)
        self.assertNotIn('#include', module)
        for name in ('Events', 'Plain'):
            symbol = f'TalmerReflectionUnit_FID_Game_{name}_h'
            self.assertIn(f'&{symbol},', module)
            self.assertIn(f'int {symbol} = 0;', self.read(os.path.join(self.units, name + '.gen.cpp')))
        self.assertIn('int TalmerReflectionLink_Game = 0;', module)

    def test_functions_and_events_are_registered_for_binding_by_name(self):
        self.assertEqual(self.run_tool(), 0)
        events = self.read(os.path.join(self.units, 'Events.gen.cpp'))
        self.assertIn('B.Property(TEXT("OnScored"), &UScoreBoard::OnScored, (EPropertyFlags)(CPF_BlueprintAssignable), {});', events)
        self.assertIn('B.Function<&UScoreBoard::HandleScore>(TEXT("HandleScore")', events)
        # An overloaded name is named with the reflected declaration's signature.
        self.assertIn('B.Function<static_cast<void (UScoreBoard::*)(int32)>(&UScoreBoard::Reset)>(TEXT("Reset")', events)
        self.assertIn('B.Function<&UScoreBoard::Best>(TEXT("Best")', events)

    def test_only_files_whose_content_changed_are_rewritten(self):
        self.assertEqual(self.run_tool(), 0)
        before = {path: os.stat(path).st_mtime_ns for path in self.outputs()}
        for path in before:
            os.utime(path, ns=(1, 1))
        self.assertEqual(self.run_tool(), 0)
        self.assertTrue(all(os.stat(path).st_mtime_ns == 1 for path in before), 'an unchanged output was rewritten')

        self.write(self.events, EVENTS_HEADER.replace('void HandleScore(int32 Score);', 'void HandleScore(int32 Score);\n\n\tUFUNCTION()\n\tvoid Clear();'))
        self.assertEqual(self.run_tool(), 0)
        changed = sorted(os.path.basename(path) for path in before if os.stat(path).st_mtime_ns != 1)
        self.assertEqual(changed, ['Events.gen.cpp'])

    def test_a_header_that_cannot_be_parsed_fails_the_run(self):
        self.write(self.events, 'UCLASS()\nclass UBroken\n{\n\tGENERATED_BODY()\n};\n')
        self.assertEqual(self.run_tool(), 1)

    def test_remote_functions_that_cannot_be_sent_fail_the_run(self):
        cases = {
            'two directions': 'UFUNCTION(Server, Client, Reliable)\n\tvoid ServerBoth();',
            'a result': 'UFUNCTION(Server, Reliable)\n\tint32 ServerCount();',
            'const': 'UFUNCTION(Client, Reliable)\n\tvoid ClientLook() const;',
            'validation without a direction': 'UFUNCTION(BlueprintCallable, WithValidation)\n\tvoid Check();',
        }
        for name, declaration in cases.items():
            with self.subTest(name):
                self.write(self.events, EVENTS_HEADER.replace('UFUNCTION()\n\tvoid HandleScore(int32 Score);', declaration))
                self.assertEqual(self.run_tool(), 1)

    def test_a_validated_server_call_declares_its_halves_only_when_the_class_does_not(self):
        declaration = ('UFUNCTION(Server, Reliable, WithValidation)\n\tvoid ServerScore(int32 Points);\n'
                       '\tvirtual void ServerScore_Implementation(int32 Points);')
        self.write(self.events, EVENTS_HEADER.replace('UFUNCTION()\n\tvoid HandleScore(int32 Score);', declaration))
        self.assertEqual(self.run_tool(), 0)
        generated = self.read(os.path.join(self.inc, 'Events.generated.h'))
        self.assertIn('virtual bool ServerScore_Validate(int32 Points);', generated)
        self.assertNotIn('ServerScore_Implementation', generated)
        unit = self.read(os.path.join(self.units, 'Events.gen.cpp'))
        self.assertIn('B.NetFunction<&UScoreBoard::ServerScore>(TEXT("ServerScore")', unit)
        body = unit[unit.index('void UScoreBoard::ServerScore(int32 Points)'):]
        # Validation guards the local body; the remote part leaves before it.
        self.assertLess(body.index('CallRemoteFunction'), body.index('ServerScore_Validate(Points)'))
        self.assertLess(body.index('ServerScore_Validate(Points)'), body.index('ServerScore_Implementation(Points)'))


if __name__ == '__main__':
    unittest.main()
