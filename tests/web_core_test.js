// The WebAssembly core answers digit for digit as the command-line tool prints, for the log, the
// C, the picture, the table, recommend and decode, and with the window's own texts where the tool
// refuses the input.
// Usage: node web_core_test.js at91core.js at91canbr
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const [coreFile, tool] = process.argv.slice(2);
const Labels = 'Distance, m\nBaud, kbit/s\nMain clock, Hz';

function stdoutOf(...args) {
    try {
        return execFileSync(tool, args, { stdio: ['ignore', 'pipe', 'ignore'] }).toString();
    } catch (failed) {
        return failed.stdout.toString(); // a rule broken or no good result: the output still stands
    }
}

// The page draws the tool's picture without its caption: the findings stand in the list above it.
// Heights aside, it is the tool's document up to the caption, closed there.
function assertDrawnWithoutCaption(pageSvg, toolSvg, what) {
    const toolLines = toolSvg.split('\n');
    const caption = toolLines.findIndex(line => line.startsWith('<text') && / y="194\.00"/.test(line));
    assert.ok(caption > 0, what);
    const heightless = line => line.replace(/height="[0-9.]+"|viewBox="[^"]*"/g, '');
    assert.deepStrictEqual(pageSvg.split('\n').map(heightless),
                           [...toolLines.slice(0, caption), '</svg>', ''].map(heightless), what);
}

require(coreFile)().then(core => {
    const calculate = core.cwrap('at91_calculate', 'string', ['string', 'string', 'string', 'number', 'string', 'string']);
    const recommend = core.cwrap('at91_recommend', 'string', ['string', 'string', 'string', 'number', 'string', 'string']);
    const decode = core.cwrap('at91_decode', 'string', ['string', 'string', 'string', 'string', 'string']);
    const sameAsTheTool = [
        ['47923200', '500', '20', 0],
        ['48000000', '500', '20', 0],
        ['4294967295', '1000', '5', 0], // no good result
        ['4294967295', '125', '100', 0],
        ['48000000', '500', '20', 16],
        ['48000000', '1000', '20', 25], // a limit broken
        ['8000000', '50', '1000', 0],
    ];
    for (const [mck, baud, dist, quants] of sameAsTheTool) {
        const what = `mck ${mck} baud ${baud} dist ${dist} quants ${quants}`;
        const inputs = ['--mck', mck, '--baud', baud, '--dist', dist];
        const mode = quants === 0 ? [] : ['manual', '--quants', String(quants)];
        const answer = JSON.parse(calculate(dist, baud, mck, quants, Labels, '.'));
        assert.strictEqual(answer.log, stdoutOf(...mode, ...inputs), what);
        assert.strictEqual(answer.details.c, stdoutOf(...mode, ...inputs, '--format', 'c'), what);
        assert.strictEqual(answer.table, stdoutOf('table', ...inputs), what);
        if (answer.details.word) {
            const count = /^Quants: (\d+)$/m.exec(answer.log)[1];
            assertDrawnWithoutCaption(answer.details.svg, stdoutOf('manual', '--quants', count, ...inputs, '--format', 'svg'), what);
            assert.strictEqual(JSON.parse(decode(answer.details.word, dist, baud, mck, Labels)).text,
                               stdoutOf('decode', answer.details.word, ...inputs), what);
        } else {
            assert.strictEqual(answer.details.svg, undefined, what);
        }
        const recommended = JSON.parse(recommend(dist, baud, mck, quants, Labels, '.'));
        assert.strictEqual(recommended.text, stdoutOf('recommend', '--count', '3', ...inputs), what);
        assert.strictEqual(recommended.details.c, stdoutOf('recommend', ...inputs, '--format', 'c'), what);
        assertDrawnWithoutCaption(recommended.details.svg, stdoutOf('recommend', ...inputs, '--format', 'svg'), what);
        // The trade under the alternatives is the tool's, of the same three.
        if (recommended.text.includes('Rank 1:')) {
            assert.strictEqual(recommended.curves, stdoutOf('recommend', '--count', '3', ...inputs, '--format', 'svg', '--curves'), what);
            assert.match(recommended.curves_narrow, /<svg [^>]*width="340.00"/, what);
        } else {
            assert.strictEqual(recommended.curves, undefined, what);
        }
    }

    // The window's texts where the tool has none: the error box, the defaulted field, a slider count.
    const refusal = (dist, baud, mck) => JSON.parse(calculate(dist, baud, mck, 0, Labels, '.')).refusal;
    assert.strictEqual(refusal('20', '0', '48000000'), 'Floating point division by zero.');
    assert.strictEqual(refusal('20', '500', '99999999999'), 'Main clock, Hz: 99999999999 is outside 0..4294967295.');
    assert.strictEqual(refusal('20', '500', ' '.repeat(3) + '9'.repeat(50)),
                       'Main clock, Hz: ' + '9'.repeat(40) + '\u2026 is outside 0..4294967295.');
    const defaulted = JSON.parse(calculate('x', '500', '48000000', 16, Labels, ','));
    assert.match(defaulted.log, /CAN_BR: 0x00053156\n$/);
    assert.deepStrictEqual(defaulted.notices, ['Distance, m: "x" is not a whole number; computed with 10.']);
    assert.strictEqual(defaulted.details.heading, '16 quanta, from the slider');
    assert.ok(defaulted.details.summary.some(line => /\d,\d/.test(line)), 'the reader\'s decimal separator');
    // Each field with its real default, the value the log was computed with.
    const notices = (dist, baud, mck) => JSON.parse(calculate(dist, baud, mck, 0, Labels, '.')).notices;
    assert.deepStrictEqual(notices('20', '500.5', '48000000'),
                           ['Baud, kbit/s: "500.5" is not a whole number; computed with 200.']);
    assert.deepStrictEqual(notices('20', '500', 'abc'),
                           ['Main clock, Hz: "abc" is not a whole number; computed with 47923200.']);
    assert.deepStrictEqual(notices('', '500', ''), ['Distance, m: "" is not a whole number; computed with 10.',
                                                    'Main clock, Hz: "" is not a whole number; computed with 47923200.']);
    const blocked = JSON.parse(calculate('20', '1000', '48000000', 25, Labels, '.')).details;
    assert.strictEqual(blocked.heading, '25 quanta, from the slider: no configuration');
    assert.deepStrictEqual(blocked.findings.map(finding => finding.level), ['error', 'note']);
    assert.match(blocked.findings[0].text, /^error: [A-Za-z0-9]+[<>=]+\d+: the window's split of 25 quanta/);
    // A refusal or a failure heads the details in place of any configuration.
    for (const [baud, text] of [['66036', 'Baud, kbit/s: 66036 is outside 0..65535.'],
                                ['0', 'Floating point division by zero.']]) {
        const refused = JSON.parse(calculate('20', baud, '48000000', 0, Labels, '.'));
        assert.strictEqual(refused.refusal, text);
        assert.deepStrictEqual(refused.details, { heading: text, findings: [], summary: [] });
    }
    assert.strictEqual(JSON.parse(decode('0xG', '20', '500', '48000000', Labels)).refusal,
                       'CAN_BR: 0xG is not a register word, 0..0xFFFFFFFF.');
    console.log('web core: all cases agree');
}).catch(fault => {
    console.error(fault.stack || fault.message);
    process.exit(1);
});
