// Reads the PNG screenshots that the program writes (8-bit or smaller palette images) and those
// a canvas writes (8-bit RGB or RGBA), not interlaced, any filter. Enough to compare them with a
// canvas pixel for pixel.
import {inflateSync} from 'node:zlib';

const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function chunks(file) {
    if (!file.subarray(0, 8).equals(signature)) throw new Error('not a PNG file');
    const found = [];
    for (let at = 8; at < file.length;) {
        const length = file.readUInt32BE(at);
        found.push({type: file.toString('latin1', at + 4, at + 8), data: file.subarray(at + 8, at + 8 + length)});
        at += 12 + length;
    }
    return found;
}

function paeth(a, b, c) {
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes each row's filter; `step` is the bytes a pixel (1 for palette images).
function unfilter(data, stride, height, step) {
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = data[y * (stride + 1)];
        const line = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; ++x) {
            const left = x >= step ? rows[y * stride + x - step] : 0;
            const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
            const corner = x >= step && y > 0 ? rows[(y - 1) * stride + x - step] : 0;
            const predicted = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][filter];
            if (predicted === undefined) throw new Error(`bad PNG filter ${filter}`);
            rows[y * stride + x] = (line[x] + predicted) & 0xff;
        }
    }
    return rows;
}

// The image as {width, height, rgba}: four bytes a pixel, alpha 255.
export function decodePng(file) {
    const all = chunks(file);
    const header = all.find(chunk => chunk.type === 'IHDR').data;
    const width = header.readUInt32BE(0), height = header.readUInt32BE(4);
    const depth = header[8], colourType = header[9], interlace = header[12];
    const data = inflateSync(Buffer.concat(all.filter(c => c.type === 'IDAT').map(c => c.data)));
    if ((colourType === 2 || colourType === 6) && depth === 8 && interlace === 0) {
        const step = colourType === 6 ? 4 : 3;
        const rows = unfilter(data, width * step, height, step);
        const rgba = Buffer.alloc(width * height * 4, 255);
        for (let at = 0; at < width * height; ++at) rows.copy(rgba, at * 4, at * step, at * step + 3);
        return {width, height, rgba};
    }
    if (colourType !== 3 || interlace !== 0 || ![1, 2, 4, 8].includes(depth)) {
        throw new Error(`PNG colour type ${colourType}, depth ${depth}, interlace ${interlace} is not read here`);
    }
    const palette = all.find(chunk => chunk.type === 'PLTE').data;
    const stride = Math.ceil((width * depth) / 8);
    const rows = unfilter(data, stride, height, 1);
    const rgba = Buffer.alloc(width * height * 4);
    const perByte = 8 / depth, mask = (1 << depth) - 1;
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            const byte = rows[y * stride + Math.floor(x / perByte)];
            const index = (byte >> ((perByte - 1 - (x % perByte)) * depth)) & mask;
            palette.copy(rgba, (y * width + x) * 4, index * 3, index * 3 + 3);
            rgba[(y * width + x) * 4 + 3] = 255;
        }
    }
    return {width, height, rgba};
}
