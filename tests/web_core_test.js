// The WebAssembly core gives the log's text digit for digit as the command-line tool prints it,
// and the window's own texts where the tool refuses the input.
// Usage: node web_core_test.js at91core.js at91canbr
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const [coreFile, tool] = process.argv.slice(2);

function toolLog(mck, baud, dist, quants) {
    const args = quants === 0 ? [] : ['manual', '--quants', String(quants)];
    args.push('--mck', mck, '--baud', baud, '--dist', dist);
    try {
        return execFileSync(tool, args, { stdio: ['ignore', 'pipe', 'ignore'] }).toString();
    } catch (failed) {
        return failed.stdout.toString(); // a rule broken or no good result: the log still stands
    }
}

require(coreFile)().then(core => {
    const log = core.cwrap('at91_log', 'string', ['string', 'string', 'string', 'number']);
    const sameAsTheTool = [
        ['47923200', '500', '20', 0],
        ['48000000', '500', '20', 0],
        ['4294967295', '1000', '5', 0], // no good result
        ['4294967295', '125', '100', 0],
        ['48000000', '500', '20', 16],
        ['48000000', '1000', '20', 25], // a limit broken
        ['8000000', '50', '1000', 0],
    ];
    for (const [mck, baud, dist, quants] of sameAsTheTool)
        assert.strictEqual(log(mck, baud, dist, quants).replace(/\n$/, ''),
                           toolLog(mck, baud, dist, quants).replace(/\n$/, ''),
                           `mck ${mck} baud ${baud} dist ${dist} quants ${quants}`);

    assert.strictEqual(log('48000000', '0', '20', 0), '!Floating point division by zero');
    assert.strictEqual(log('99999999999', '500', '20', 0), '!Mck: 99999999999 is outside 0..4294967295');
    const defaulted = log('48000000', '500', 'x', 16).split('\n');
    assert.strictEqual(defaulted[7], 'CAN_BR: 0x00053156');
    assert.strictEqual(defaulted.slice(-2).join('\n'), '--\nDist: "x" is not a whole number; computed with 10.');
    console.log('web core: all cases agree');
}).catch(fault => {
    console.error(fault.message);
    process.exit(1);
});
