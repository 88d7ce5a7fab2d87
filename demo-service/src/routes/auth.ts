import type { FastifyPluginAsync, FastifyReply } from 'fastify';
import { hashPassword, verifyPassword, type PasswordHash } from '../passwords.ts';
import type { Account, Store } from '../state.ts';
import { type Issue, validateSignIn, validateSignUp } from '../validation.ts';

export interface AuthRoutesOptions {
  store: Store;
}

export const WRONG_CREDENTIALS = 'E-mail ou senha incorretos.';
export const EMAIL_TAKEN = 'Este e-mail já está cadastrado.';
export const SIGNUP_DISABLED = 'Cadastro desativado.';

/** What sign-in and sign-up answer. */
function sessionAnswer(store: Store, account: Account) {
  return { token: store.issueToken(account), user_id: account.user_id, email: account.email, name: account.name };
}

const userAnswer = (account: Account) => ({ user_id: account.user_id, email: account.email, name: account.name });

function invalid(reply: FastifyReply, issues: Issue[]) {
  return reply.code(422).send({ detail: issues });
}

/** /auth: public configuration, sign-in, sign-up and the signed-in user. */
export const authRoutes: FastifyPluginAsync<AuthRoutesOptions> = async (app, { store }) => {
  // Compared against when the e-mail is unknown, so that both failures take as long.
  const decoy: PasswordHash = await hashPassword('decoy password, never valid');

  app.get(
    '/config',
    {
      schema: {
        response: {
          200: {
            type: 'object',
            required: ['signup_enabled'],
            properties: { signup_enabled: { type: 'boolean' } },
          },
        },
      },
    },
    async () => ({ signup_enabled: store.state.config.signup_enabled }),
  );

  app.post('/login', async (request, reply) => {
    const checked = validateSignIn(request.body);
    if (!checked.ok) return invalid(reply, checked.issues);
    const { email, password } = checked.value;
    const account = store.findAccount(email);
    const matches = await verifyPassword(password, account?.password ?? decoy);
    if (!account || !matches) return reply.code(401).send({ detail: WRONG_CREDENTIALS });
    return sessionAnswer(store, account);
  });

  app.post('/signup', async (request, reply) => {
    if (!store.state.config.signup_enabled) return reply.code(403).send({ detail: SIGNUP_DISABLED });
    const checked = validateSignUp(request.body);
    if (!checked.ok) return invalid(reply, checked.issues);
    const { email, password, name } = checked.value;
    if (store.findAccount(email)) return reply.code(409).send({ detail: EMAIL_TAKEN });
    const hashed = await hashPassword(password);
    // Another sign-up for the same address may have finished while this one hashed.
    if (store.findAccount(email)) return reply.code(409).send({ detail: EMAIL_TAKEN });
    const account = store.addAccount({ email, name, password: hashed });
    return reply.code(201).send(sessionAnswer(store, account));
  });

  app.get('/me', { onRequest: app.requireUser }, async (request) => userAnswer(request.user!));
};
