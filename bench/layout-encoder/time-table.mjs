// The receipt of BM_LayOutReceipt30Items (bench/LayoutBench.cpp) laid out by
// an independent encoder's table(), timed in node for comparison; not part
// of the test command. In an empty folder:
//   npm install @point-of-sale/receipt-printer-encoder@4.0.1
//   node time-table.mjs
import ReceiptPrinterEncoder from '@point-of-sale/receipt-printer-encoder';

const names = ['Pão francês', 'Café com leite', 'Pão de queijo',
  'Açúcar cristal refinado especial 1 kg', 'Manteiga',
  'Suco de laranja natural integral sem açúcar'];
const items = [];
for (let i = 0; i < 30; ++i) {
  items.push([names[i % 6], String(1 + i % 4), `${1 + i},${10 + i % 90}`]);
}

function layOut() {
  const e = new ReceiptPrinterEncoder({ printerModel: 'epson-tm-t20iii', columns: 48 });
  e.initialize()
    .align('center')
    .line('Padaria Pão Quente - Rua das Flores, 123 - São Paulo')
    .align('left')
    .rule({ style: 'double' })
    .table([
      { width: 32, marginRight: 1, align: 'left', overflow: 'wrap' },
      { width: 4, marginRight: 1, align: 'right' },
      { width: 10, align: 'right' },
    ], [['Item', 'Qtd', 'Valor']])
    .rule()
    .table([
      { width: 32, marginRight: 1, align: 'left', overflow: 'wrap' },
      { width: 4, marginRight: 1, align: 'right' },
      { width: 10, align: 'right' },
    ], items)
    .rule()
    .table([{ width: 35, marginRight: 1, align: 'left' }, { width: 12, align: 'right' }],
      [['TOTAL', 'R$ 512,40']])
    .line('Observação: troca somente com a nota fiscal e a embalagem original, em até sete ' +
      'dias corridos; obrigado pela preferência e volte sempre!')
    .newline()
    .cut('partial');
  return e.encode();
}

let bytes = 0;
for (let i = 0; i < 200; ++i) bytes = layOut().length;  // warm-up
const runs = 2000;
const start = process.hrtime.bigint();
for (let i = 0; i < runs; ++i) bytes = layOut().length;
const ns = Number(process.hrtime.bigint() - start) / runs;
console.log(`receipt-printer-encoder table(): ${(ns / 1000).toFixed(1)} µs per receipt, ` +
  `${bytes} bytes`);
