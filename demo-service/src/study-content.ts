// The demo's lesson bank: what a generated lesson says for the three demo
// subjects, in order (the n-th lesson of a track takes the n-th entry, round
// and round), and a deterministic template for any other subject. Each entry
// has headings, TeX, figures and four or five questions tagged with a
// cognitive level and the concept they test.

export interface BankQuestion {
  prompt: string;
  options: [string, string, string, string];
  answer_index: number;
  explanation: string;
  bloom: string;
  concept: string;
}

export interface BankLesson {
  title: string;
  content_md: string;
  figuras: Array<Record<string, unknown>>;
  questions: BankQuestion[];
}

const q = (
  prompt: string,
  options: BankQuestion['options'],
  answer_index: number,
  explanation: string,
  bloom: string,
  concept: string,
): BankQuestion => ({ prompt, options, answer_index, explanation, bloom, concept });

const LOGARITMOS: BankLesson[] = [
  {
    title: 'Mudança de base e equações logarítmicas',
    content_md: [
      '## O que é um logaritmo',
      'O logaritmo responde a uma pergunta: a que expoente é preciso elevar a base para chegar ao número? Escrevemos $\\log_b a = x \\iff b^x = a$, com $b > 0$, $b \\neq 1$ e $a > 0$.',
      '',
      '- $\\log_2 8 = 3$, porque $2^3 = 8$.',
      '- $\\log_{10} 0{,}01 = -2$, porque $10^{-2} = 0{,}01$.',
      '',
      '## Propriedades operatórias',
      'Produto vira soma e quociente vira diferença:',
      '$$\\log_b (xy) = \\log_b x + \\log_b y \\qquad \\log_b \\frac{x}{y} = \\log_b x - \\log_b y$$',
      'E o expoente desce multiplicando: $\\log_b x^n = n \\log_b x$.',
      '',
      '## Mudança de base',
      'Para calcular com a base que a calculadora conhece, troque de base:',
      '$$\\log_b a = \\frac{\\log_c a}{\\log_c b}$$',
      'Por exemplo, $\\log_2 10 = \\frac{\\log 10}{\\log 2} \\approx \\frac{1}{0{,}301} \\approx 3{,}32$.',
      '',
      '## Equações logarítmicas',
      '1. Imponha as condições de existência (logaritmandos positivos).',
      '2. Junte os logaritmos com as propriedades até ficar um de cada lado.',
      '3. Iguale os logaritmandos e confira a solução nas condições.',
      '',
      'Exemplo: $\\log_3 (x + 1) + \\log_3 (x - 1) = 1$ dá $(x+1)(x-1) = 3$, logo $x = 2$ (a raiz $-2$ não serve).',
    ].join('\n'),
    figuras: [
      {
        kind: 'funcao',
        caption: 'As curvas de log₂ x e log x: toda função logarítmica passa por (1, 0).',
        interativo: true,
        funcoes: [{ nome: 'log2' }, { nome: 'log' }],
        dominio: [0.1, 10],
        imagem: [-3, 4],
      },
      {
        kind: 'widget',
        caption: 'Explore: arraste a base e veja log_b 100.',
        altura: 220,
        html: '<label>Base <input id="b" type="range" min="2" max="10" value="10"></label><p id="r"></p><script>const b=document.getElementById("b"),r=document.getElementById("r");const f=()=>{r.textContent="log_"+b.value+" 100 = "+(Math.log(100)/Math.log(+b.value)).toFixed(3)};b.oninput=f;f();</script>',
      },
    ],
    questions: [
      q('Quanto vale $\\log_2 32$?', ['4', '5', '6', '16'], 1, '$2^5 = 32$.', 'lembrar', 'Definição de logaritmo'),
      q(
        'Qual expressão é igual a $\\log_5 20$?',
        ['$\\frac{\\log 20}{\\log 5}$', '$\\log 20 - \\log 5$', '$\\frac{\\log 5}{\\log 20}$', '$\\log 4$'],
        0,
        'Pela mudança de base, $\\log_5 20 = \\frac{\\log 20}{\\log 5}$.',
        'entender',
        'Mudança de base',
      ),
      q(
        'Sabendo que $\\log 2 \\approx 0{,}301$, quanto vale $\\log 8$?',
        ['0,602', '0,903', '2,408', '1,301'],
        1,
        '$\\log 8 = 3 \\log 2 \\approx 0{,}903$.',
        'aplicar',
        'Propriedades operatórias',
      ),
      q(
        'Resolva $\\log_3 (x+1) + \\log_3 (x-1) = 1$.',
        ['$x = -2$', '$x = 2$', '$x = \\pm 2$', '$x = 4$'],
        1,
        '$(x+1)(x-1) = 3$ dá $x = \\pm 2$, e só $x = 2$ respeita $x > 1$.',
        'aplicar',
        'Equações logarítmicas',
      ),
      q(
        'Um aluno resolveu $\\log (x^2) = 2$ e achou só $x = 10$. O que faltou?',
        ['Nada', 'A raiz $x = -10$', 'A raiz $x = 100$', 'A raiz $x = 1$'],
        1,
        '$x^2 = 100$ tem as raízes $\\pm 10$, e $x^2 > 0$ vale para as duas.',
        'analisar',
        'Equações logarítmicas',
      ),
    ],
  },
];

const TRIGONOMETRIA: BankLesson[] = [
  {
    title: 'Seno, cosseno e o ciclo trigonométrico',
    content_md: [
      '## Razões no triângulo retângulo',
      'Num triângulo retângulo com ângulo agudo $\\theta$: $\\operatorname{sen} \\theta = \\frac{\\text{oposto}}{\\text{hipotenusa}}$, $\\cos \\theta = \\frac{\\text{adjacente}}{\\text{hipotenusa}}$ e $\\operatorname{tg} \\theta = \\frac{\\operatorname{sen} \\theta}{\\cos \\theta}$.',
      '',
      'No triângulo de catetos 3 e 4 a hipotenusa é 5, então $\\operatorname{sen} \\theta = 0{,}6$ e $\\cos \\theta = 0{,}8$.',
      '',
      '## O ciclo trigonométrico',
      'No círculo de raio 1, o ponto do ângulo $\\theta$ tem coordenadas $(\\cos \\theta, \\operatorname{sen} \\theta)$. Daí vem a identidade fundamental:',
      '$$\\operatorname{sen}^2 \\theta + \\cos^2 \\theta = 1$$',
      '',
      '## Sinais por quadrante',
      '- 1º quadrante: seno e cosseno positivos.',
      '- 2º quadrante: seno positivo, cosseno negativo.',
      '- 3º quadrante: os dois negativos.',
      '- 4º quadrante: cosseno positivo, seno negativo.',
      '',
      '## Radianos',
      'Uma volta mede $2\\pi$ rad, então $180° = \\pi$ rad e $30° = \\frac{\\pi}{6}$ rad.',
    ].join('\n'),
    figuras: [
      {
        kind: 'triangulo_retangulo',
        caption: 'Catetos 3 e 4, hipotenusa 5.',
        oposto: 3,
        adjacente: 4,
        rotulo_angulo: 'θ',
      },
      { kind: 'circulo_trigonometrico', caption: 'O ponto do ângulo de 30°.', interativo: true, angulo_graus: 30 },
      {
        kind: 'funcao',
        caption: 'Seno e cosseno numa volta.',
        interativo: false,
        funcoes: [{ nome: 'sin' }, { nome: 'cos' }],
      },
    ],
    questions: [
      q(
        'No triângulo de catetos 3 e 4, quanto vale $\\cos \\theta$ (θ oposto ao cateto 3)?',
        ['0,6', '0,75', '0,8', '1,25'],
        2,
        '$\\cos \\theta = \\frac{4}{5} = 0{,}8$.',
        'aplicar',
        'Razões trigonométricas',
      ),
      q(
        'Quanto vale $\\operatorname{sen}^2 40° + \\cos^2 40°$?',
        ['0', '1', '2', 'Depende do ângulo'],
        1,
        'É a identidade fundamental: vale 1 para qualquer ângulo.',
        'lembrar',
        'Identidade fundamental',
      ),
      q(
        'Em que quadrante o seno é positivo e o cosseno negativo?',
        ['1º', '2º', '3º', '4º'],
        1,
        'No 2º quadrante o ponto tem x < 0 e y > 0.',
        'entender',
        'Ciclo trigonométrico',
      ),
      q(
        'Quantos radianos tem 60°?',
        ['$\\frac{\\pi}{6}$', '$\\frac{\\pi}{4}$', '$\\frac{\\pi}{3}$', '$\\frac{\\pi}{2}$'],
        2,
        '$60° = \\frac{60}{180}\\pi = \\frac{\\pi}{3}$.',
        'aplicar',
        'Radianos',
      ),
    ],
  },
];

const INGLES: BankLesson[] = [
  {
    title: 'Lendo documentação: verbos modais e avisos',
    content_md: [
      '## Por que os modais importam',
      'Em documentação, *must*, *should* e *may* dizem o quanto uma regra obriga. Confundir *must not* com *need not* faz quebrar um sistema.',
      '',
      '## O grau de obrigação',
      '- **must** / **must not**: obrigatório / proibido.',
      '- **should** / **should not**: recomendado / desaconselhado.',
      '- **may**: permitido, opcional.',
      '',
      '## Avisos comuns',
      '1. *Deprecated*: ainda funciona, mas vai ser removido.',
      '2. *Breaking change*: o código antigo deixa de funcionar.',
      '3. *Experimental*: pode mudar sem aviso.',
      '',
      '## Frequência em documentação real',
      'Numa amostra de páginas de referência, *must* e *should* somam mais da metade dos modais; *may* aparece com a metade da frequência de *should*, uma razão de cerca de $\\frac{1}{2}$.',
    ].join('\n'),
    figuras: [
      {
        kind: 'barras',
        caption: 'Modais por mil palavras numa amostra de documentação.',
        itens: [
          { rotulo: 'must', valor: 4.1 },
          { rotulo: 'should', valor: 3.4 },
          { rotulo: 'may', valor: 1.7 },
          { rotulo: 'can', valor: 5.2 },
        ],
      },
    ],
    questions: [
      q(
        '"The token must not be logged." O que o texto diz?',
        ['É opcional registrar', 'É proibido registrar', 'É recomendado registrar', 'Não precisa registrar'],
        1,
        '*Must not* proíbe.',
        'entender',
        'Verbos modais',
      ),
      q(
        'Uma função marcada como *deprecated*…',
        ['já foi removida', 'ainda funciona, mas vai sair', 'é experimental', 'mudou de nome'],
        1,
        '*Deprecated* avisa que a remoção vem.',
        'lembrar',
        'Avisos de documentação',
      ),
      q(
        'Qual modal indica uma recomendação, não uma regra?',
        ['must', 'should', 'must not', 'shall'],
        1,
        '*Should* recomenda.',
        'lembrar',
        'Verbos modais',
      ),
      q(
        'O changelog diz "breaking change in v3". Antes de atualizar, você deve…',
        ['atualizar sem medo', 'ler o guia de migração', 'ignorar o aviso', 'remover a biblioteca'],
        1,
        'Uma mudança incompatível pede conferir o que o código antigo usa.',
        'analisar',
        'Avisos de documentação',
      ),
    ],
  },
];

const BANK: Record<string, BankLesson[]> = {
  logaritmos: LOGARITMOS,
  trigonometria: TRIGONOMETRIA,
  'inglês técnico': INGLES,
};

const BLOOM = ['lembrar', 'entender', 'aplicar', 'analisar', 'avaliar'];

/** Any other subject: headings, one formula and plain questions, the same for the same inputs. */
function templateLesson(subject: string, topic: string, level: number, count: number): BankLesson {
  const concepts = [`Fundamentos de ${subject}`, `Aplicações de ${subject}`];
  return {
    title: `${subject}: lição de nível ${level}`,
    content_md: [
      `## ${subject}`,
      topic || `Uma visão geral de ${subject}.`,
      '',
      '## Como estudar esta lição',
      `- Leia cada parte com calma: o nível ${level} pede atenção aos detalhes.`,
      '- Volte às suas fontes quando um termo for novo.',
      '',
      '## Revisão espaçada',
      'O que se revisa em intervalos crescentes fica: depois de $n$ revisões, o intervalo passa a cerca de $2^n$ dias.',
    ].join('\n'),
    figuras: [],
    questions: Array.from({ length: count }, (_, i) =>
      q(
        `Questão ${i + 1} sobre ${subject}: qual afirmação está correta?`,
        ['A primeira afirmação', 'A segunda afirmação', 'A terceira afirmação', 'Nenhuma delas'],
        i % 4,
        `A alternativa ${'ABCD'[i % 4]} segue da definição vista na lição.`,
        BLOOM[i % BLOOM.length]!,
        concepts[i % concepts.length]!,
      ),
    ),
  };
}

/** The lesson for a track's `index`-th generation (0 first). */
export function bankLesson(
  track: { title: string; topic: string; level: number; questions_per_lesson: number },
  index: number,
): BankLesson {
  const entries = BANK[track.title.trim().toLowerCase()];
  if (!entries) return templateLesson(track.title, track.topic, track.level, track.questions_per_lesson);
  return entries[((index % entries.length) + entries.length) % entries.length]!;
}
